// The main window's entries that start other programs and open windows of their own: the four accessory
// launchers (only the first installed candidate starts; the status text says what started, or which kind of
// program to install), the help window from the menu, the toolbar and F1, the user's guide it shows, About,
// the MP3 player and the music window.
#include "app/Accessories.h"
#include "app/AboutWindow.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Mp3PlayerWindow.h"
#include "app/MusicSettingsWindow.h"
#include "app/StatusBar.h"
#include "support/MediaAndProcessDoubles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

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

template <typename Window> void CloseAllWindowsOf()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Window *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class AccessoriesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void launcherStartsFirstInstalledOnly_data();
    void launcherStartsFirstInstalledOnly();
    void helpFromMenuToolbarAndF1();
    void helpWindowShowsTheGuide();
    void guideDescribesWhatTheProgramDoes();
    void entriesOpenTheirWindows();

private:
    void trigger(const QString &item) const { m_window->findChild<QAction *>(item)->trigger(); }
    QString operationText() const { return Child<StatusBar>(m_window, "状态条1")->partText(3); }
    QString notice() const { return Child<StatusBar>(m_window, "状态条1")->notice(); }
    bool installGuide() const
    {
        return QFile::copy(QStringLiteral(TALLYFERN_SOURCE_DIR "/resources/help/帮助.html"), HelpFile());
    }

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
    QTest::addColumn<QString>("notice");
    const char *texts[] = {"启动了计算机", "启动了计事本", "启动了扫雷游戏", "启动了听音乐功能"};
    const char *items[] = {"&J.计算器", "&C.计事本", "&K.扫雷", "&Q.听音乐"};
    const char *missing[] = {"没有找到计算器程序，请安装 gnome-calculator 或 kcalc",
                             "没有找到文本编辑程序，请安装 gnome-text-editor 或 gedit",
                             "没有找到扫雷游戏，请安装 gnome-mines 或 kmines",
                             "没有找到音乐播放程序，请安装 rhythmbox 或 elisa"};
    for (int a = 0; a < 4; ++a) {
        const QString text = QString::fromUtf8(texts[a]);
        // Nothing started is no success: the text stays as it was and the operator learns what to install.
        QTest::addRow("%s none installed", items[a])
            << QString::fromUtf8(items[a]) << QList<int>{} << -1 << kStartText << QString::fromUtf8(missing[a]);
        QTest::addRow("%s all installed", items[a])
            << QString::fromUtf8(items[a]) << QList<int>{0, 1, 2} << 0 << text << QString();
        QTest::addRow("%s later ones installed", items[a])
            << QString::fromUtf8(items[a]) << QList<int>{1, 2} << 1 << text << QString();
    }
}

void AccessoriesTest::launcherStartsFirstInstalledOnly()
{
    QFETCH(QString, item);
    QFETCH(QList<int>, installed);
    QFETCH(int, started);
    QFETCH(QString, text);
    QFETCH(QString, notice);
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
    QCOMPARE(this->notice(), notice);
    QVERIFY(m_program->messages.shown.isEmpty());
}

// Help needs no browser: the program's own window opens, one at a time, from the toolbar (no status text),
// the menu and F1 in any window; only its "用浏览器打开" hands the guide to the desktop.
void AccessoriesTest::helpFromMenuToolbarAndF1()
{
    const QString guide = m_program->folder.runDirectory() + QStringLiteral("帮助.html");
    QCOMPARE(HelpFile(), guide);
    m_window->toolbarClicked(8);
    QCOMPARE(OpenCount<HelpWindow>(), 1);
    QCOMPARE(operationText(), kStartText); // the toolbar writes no text
    CloseAllWindowsOf<HelpWindow>();

    trigger(QStringLiteral("&H.帮助"));
    QCOMPARE(OpenCount<HelpWindow>(), 1);
    QCOMPARE(operationText(), QStringLiteral("启动了帮助"));
    CloseAllWindowsOf<HelpWindow>();

    auto *about = OpenAboutWindow();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about, Qt::Key_F1);
    QTRY_COMPARE(OpenCount<HelpWindow>(), 1);
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_F1);
    QCOMPARE(OpenCount<HelpWindow>(), 1);
    QVERIFY(m_processes->opened.isEmpty());

    QTest::mouseClick(Child<QPushButton>(OpenHelpWindow(), "浏览器按钮"), Qt::LeftButton);
    QCOMPARE(m_processes->opened, QStringList{guide});
    QVERIFY(m_processes->started.isEmpty());
}

// The guide beside the program, with its contents list: a section chosen there is scrolled into view, and the
// guide's own links work inside the window.
void AccessoriesTest::helpWindowShowsTheGuide()
{
    QVERIFY(installGuide());
    HelpWindow *help = OpenHelpWindow();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto *text = Child<QTextBrowser>(help, "帮助正文");
    QVERIFY(text->toPlainText().contains(QStringLiteral("Tallyfern客户档案管理 使用帮助")));
    auto *contents = Child<QListWidget>(help, "目录");
    QCOMPARE(contents->count(), 20);
    QCOMPARE(contents->item(0)->text(), QStringLiteral("1. 启动和登录"));
    QCOMPARE(contents->item(9)->text(), QStringLiteral("10. 打印和导出"));
    QCOMPARE(text->verticalScrollBar()->value(), 0);
    contents->scrollToItem(contents->item(19));
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(contents->item(19)).center());
    QVERIFY(text->verticalScrollBar()->value() > 0);
    const int atFaq = text->verticalScrollBar()->value();
    text->verticalScrollBar()->setValue(0);
    text->setSource(QUrl(QStringLiteral("#faq")));
    QCOMPARE(text->verticalScrollBar()->value(), atFaq);

    QFile::remove(HelpFile());
    CloseAllWindowsOf<HelpWindow>();
    help = OpenHelpWindow();
    QVERIFY(Child<QTextBrowser>(help, "帮助正文")->toPlainText().contains(QStringLiteral("找不到帮助文件")));
}

// What the guide says about the add-record window, a chosen grid row and the exports matches the program.
void AccessoriesTest::guideDescribesWhatTheProgramDoes()
{
    QVERIFY(installGuide());
    QTextDocument guide;
    guide.setHtml(QString::fromUtf8(FileContent(HelpFile())));
    const QString text = guide.toPlainText();
    QVERIFY(!text.contains(QStringLiteral("用法与“新增客户”页完全相同")));
    QVERIFY(!text.contains(QStringLiteral("查看或修改")));
    for (const char *said :
         {"不会自动生成拼音简码", "不列出地区", "双击一行", "按 Enter", "只能查看", "导出为CSV文件…", "导出PDF…"})
        QVERIFY2(text.contains(QString::fromUtf8(said)), said);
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
