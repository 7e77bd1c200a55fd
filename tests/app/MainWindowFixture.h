#pragma once
// What the main window's tests share: a data folder with six regions, a fixed clock, recorded printing and the
// operator 王小二, the company information written to the data folder, and the window opened as the login
// opens it. Test classes derive from MainWindowFixture, which sets this up for each test and checks afterwards
// that every scripted answer was asked for.
#include "app/MainWindow.h"
#include "support/RecordedPrinting.h"
#include "support/TestSupport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QMenu;
class RecordPanel;
class TabControl;

inline const QString kOperator = QStringLiteral("王小二");
inline const QStringList kCompany = {"甲乙商贸有限公司", "北京市海淀区", "010-62345678", "张三"};

// Writes the company name, address, first phone and contact person to the data folder's company file.
void WriteCompany(const QStringList &fourValues);

class MainWindowFixture : public QObject {
    Q_OBJECT

protected:
    MainWindow *open(); // through OpenMainWindow, as the login does
    TabControl *tabs() const;
    RecordPanel *panel() const;
    QMenu *menu(const char *name) const;
    QList<QMenu *> popUps() const;
    QList<QMenu *> visiblePopUps() const;

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<RecordedPrinting> m_printing;
    QPointer<MainWindow> m_window;

private slots:
    void init();
    void cleanup();
};
