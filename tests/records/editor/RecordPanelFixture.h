#pragma once
// What the record panel's tests share: a main window over four regions and the given customers, the panel's
// controls found by name and caption, and steps played as the operator clicks and types. Test classes derive
// from RecordPanelFixture, which makes a fresh program folder for each test and checks afterwards that every
// queued answer was asked for.
#include "platform/store/api/RecordStore.h"
#include "records/CustomerFixture.h"
#include "records/editor/RecordPanel.h"
#include "support/TestSupport.h"

#include <QObject>
#include <QStringList>

#include <memory>

class MainWindow;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class RegionTree;
class TabControl;

inline constexpr const char *kInputNames[14] = {"编辑框1", "编辑框2",  "编辑框3",  "编辑框4", "编辑框5",
                                                "编辑框6", "编辑框7",  "编辑框8",  "编辑框9", "编辑框13",
                                                "组合框1", "编辑框14", "编辑框15", "编辑框16"};

// A customer with the name, region and short code, every other text empty and no photo.
platform::RecordValues Customer(const QString &name, const QString &region, const QString &code = {});

QTreeWidgetItem *TreeItem(RegionTree *tree, const QString &text);

class RecordPanelFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<ProgramTestFixture> m_program;
    MainWindow *m_window = nullptr;

    // The main window over a data folder with complete company information, four regions and the customers.
    bool openMainWindow(const QList<platform::RecordValues> &customers);

    RecordPanel *panel() const;
    // The panel of the add-record window that the menu opened last; nullptr when none is open.
    RecordPanel *addRecordPanel() const;
    TabControl *tabs() const;
    RegionTree *regionTree() const;
    template <typename T = QWidget> T *control(const char *name) const
    {
        return panel()->findChild<T *>(QString::fromUtf8(name));
    }
    QLineEdit *edit(const char *name) const;
    QLineEdit *regionEdit() const;
    QPushButton *button(const QString &caption, const RecordPanel *in = nullptr) const;
    bool click(const QString &caption, const RecordPanel *in = nullptr) const;
    // The captions of the enabled buttons among 保存 修改 删除 继续, in that order.
    QString enabledButtons() const;
    // Replaces a box's text as the operator does: select everything, then type.
    static void retype(QWidget *box, const QString &text);
    // Opens a customer from the region tree: the region item is chosen (which fills it), then the customer's
    // item double-clicked.
    bool openFromTree(const QString &region, const QString &name) const;
    // Steps: a button caption; "ok" or "cancel" queues the answer to the next box; "编辑框N=text" or
    // "组合框1=text" retypes a box; "tree:region/name" opens a customer from the tree; "&K.添加客户" opens the
    // add-record window from the menu, and a caption or box after ">" is that window's.
    bool run(const QStringList &steps);
    bool inputsEnabled(bool enabled) const;
    bool panelEmpty() const;

private slots:
    void init();
    void cleanup();
};
