// The main window's entries that start other programs and open windows of their own: the four accessory
// launchers (only the first installed candidate starts; the status text is written whatever happened), the
// help from the menu and from the toolbar, About, the MP3 player and the music window.
#include "app/AboutWindow.h"
#include "app/Accessories.h"
#include "app/MainWindow.h"
#include "app/Mp3PlayerWindow.h"
#include "app/MusicSettingsWindow.h"
#include "app/StatusBar.h"
#include "support/MediaAndProcessDoubles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

const QString kStartText = QStringLiteral("启动完毕可以进行操作了");

// Independent windows of the kind on screen (without a parent window).
template <typename Window> int OpenCount()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<Window *>(w) && w->isVisible() && !w->parentWidget() ? 1 : 0;
    return count;
}

} // namespace

class AccessoriesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void launcherStartsFirstInstalledOnly_data();
    void launcherStartsFirstInstalledOnly();
    void helpFromMenuAndToolbar();
    void entriesOpenTheirWindows();

private:
    void trigger(const QString &item) const { m_window->findChild<QAction *>(item)->trigger(); }
    QString operationText() const { return Child<StatusBar>(m_window, "状态条1")->partText(3); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedProcesses> m_processes;
    std::unique_ptr<RecordedMedia> m_media;
    QPointer<MainWindow> m_window;
};

void AccessoriesTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_processes = std::make_unique<RecordedProcesses>();
    m_media = std::make_unique<RecordedMedia>();
    m_window = new MainWindow; // without the company question of OpenMainWindow
    m_window->show();
}

void AccessoriesTest::cleanup()
{
    CloseAllWindows();
    m_media.reset();
    m_processes.reset();
    m_program.reset();
}

void AccessoriesTest::launcherStartsFirstInstalledOnly_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("installed"); // indexes into the accessory's candidates
    QTest::addColumn<int>("started");          // the index started, -1 for none
    QTest::addColumn<QString>("text");
    const char *texts[] = {"启动了计算机", "启动了计事本", "启动了扫雷游戏", "启动了听音乐功能"};
    const char *items[] = {"&J.计算器", "&C.计事本", "&K.扫雷", "&Q.听音乐"};
    for (int a = 0; a < 4; ++a) {
        const QString text = QString::fromUtf8(texts[a]);
        QTest::addRow("%s none installed", items[a]) << QString::fromUtf8(items[a]) << QList<int>{} << -1 << text;
        QTest::addRow("%s all installed", items[a]) << QString::fromUtf8(items[a]) << QList<int>{0, 1, 2} << 0 << text;
        QTest::addRow("%s later ones installed", items[a])
            << QString::fromUtf8(items[a]) << QList<int>{1, 2} << 1 << text;
    }
}

void AccessoriesTest::launcherStartsFirstInstalledOnly()
{
    QFETCH(QString, item);
    QFETCH(QList<int>, installed);
    QFETCH(int, started);
    QFETCH(QString, text);
    const AccessoryProgram *program = nullptr;
    for (const AccessoryProgram &p : AccessoryPrograms())
        program = p.menuCaption == item ? &p : program;
    QVERIFY(program && program->candidates.size() >= 3);
    for (int i : installed)
        m_processes->installed << program->candidates[i];

    QCOMPARE(operationText(), kStartText);
    trigger(item);
    QCOMPARE(m_processes->started,
             started < 0 ? QStringList{} : QStringList{"/usr/bin/" + program->candidates[started]});
    // Candidates are tried in order and the search stops at the first one found.
    QCOMPARE(m_processes->asked, program->candidates.mid(0, started < 0 ? -1 : started + 1));
    QCOMPARE(operationText(), text);
    QVERIFY(m_program->messages.shown.isEmpty());
}

void AccessoriesTest::helpFromMenuAndToolbar()
{
    const QString guide = m_program->folder.runDirectory() + QStringLiteral("帮助.html");
    QCOMPARE(HelpFile(), guide);
    m_window->toolbarClicked(8);
    QCOMPARE(m_processes->opened, QStringList{guide});
    QCOMPARE(operationText(), kStartText); // the toolbar writes no text

    trigger(QStringLiteral("&H.帮助"));
    QCOMPARE(m_processes->opened, (QStringList{guide, guide}));
    QCOMPARE(operationText(), QStringLiteral("启动了帮助"));
    QVERIFY(m_processes->started.isEmpty());
}

void AccessoriesTest::entriesOpenTheirWindows()
{
    trigger(QStringLiteral("&A.关于"));
    QCOMPARE(OpenCount<AboutWindow>(), 1);
    QCOMPARE(operationText(), QStringLiteral("启动了关于"));

    trigger(QStringLiteral("&M.MP3播放器"));
    trigger(QStringLiteral("MP3播放")); // the pop-up of the toolbar's 听音乐
    QCOMPARE(OpenCount<Mp3PlayerWindow>(), 2);
    trigger(QStringLiteral("背景音乐设置"));
    QCOMPARE(OpenCount<MusicSettingsWindow>(), 1);
    QCOMPARE(operationText(), QStringLiteral("启动了关于")); // none of these three writes a text
    QVERIFY(m_media->calls.isEmpty());
}

QTEST_MAIN(AccessoriesTest)
#include "AccessoriesTest.moc"
