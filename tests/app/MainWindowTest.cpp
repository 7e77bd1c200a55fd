// The main window against a small data folder: what creation fills in and asks, the company snapshot, the
// list page with its marquee, the query page, the toolbar by index, hiding and the tray events, the end of
// the program and the tables closed with the window.
#include "app/MainWindow.h"
#include "app/CompanyInfoWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "app/TitleMarquee.h"
#include "platform/IniFile.h"
#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
#include "platform/SharedValues.h"
#include "records/CustomerList.h"
#include "records/CustomerTable.h"
#include "records/PhotoBox.h"
#include "records/RecordPanel.h"
#include "records/RegionTree.h"
#include "records/ResultGrid.h"
#include "regions/RegionBox.h"
#include "regions/RegionTable.h"
#include "support/RecordedPrinting.h"
#include "support/TestSupport.h"
#include "users/UserTable.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

using platform::IniFile;
using platform::RecordStore;

namespace {

const QString kQuestion = QStringLiteral("基本信息不完整，请录入完整的信息，否则可能影响打印。你是否录入？");
const QString kOperator = QStringLiteral("王小二");

struct Region {
    const char *name, *code, *level, *parent;
};

// Record order is neither alphabetical nor by level, so a sorted or grouped fill shows.
const Region kRegions[] = {
    {"华东", "hd", "一级子项", ""},     {"上海", "sh", "二级子项", "华东"}, {"东北", "db", "一级子项", ""},
    {"北京", "bj", "二级子项", "华北"}, {"华北", "hb", "一级子项", ""},     {"朝阳", "cy", "三级子项", "北京"},
};

void AddRegions()
{
    auto &store = RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (const Region &r : kRegions)
        store.AddRecord({QString::fromUtf8(r.name), QString::fromUtf8(r.code), QString::fromUtf8(r.level),
                         QString::fromUtf8(r.parent)});
    store.CloseTable(regions::TablePath());
}

// Appends a customer, whether or not the main window holds the customer table open.
void AddCustomer(const QString &name)
{
    auto &store = RecordStore::instance();
    const QString path = records::TablePath();
    const bool wasOpen = store.IsOpen(path);
    const QString current = store.CurrentTable();
    store.OpenTable(path);
    store.SelectTable(path);
    platform::RecordValues values{name};
    for (int field = 2; field <= 14; ++field)
        values << (field == records::kRegion ? QStringLiteral("华东") : QString());
    values << QByteArray();
    store.AddRecord(values);
    if (!wasOpen)
        store.CloseTable(path);
    else if (!current.isEmpty())
        store.SelectTable(current);
}

void WriteCompany(const QStringList &fourValues)
{
    const char *keys[] = {"gsmc", "gsdz", "gsdh1", "lxr"};
    for (int i = 0; i < 4; ++i)
        IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", keys[i], fourValues[i]);
}

QStringList Snapshot()
{
    return {platform::CompanyName, platform::CompanyAddress, platform::CompanyPhone1, platform::ContactPerson};
}

const QStringList kCompany = {"甲乙商贸有限公司", "北京市海淀区", "010-62345678", "张三"};

// Calls `handle` with the modal window once one is running (from inside its event loop); gives up after 10 s.
// The caller deletes the returned poll once the window that should have run the dialog has returned.
QPointer<QTimer> WhenModalShown(std::function<void(QWidget *)> handle)
{
    auto *poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (modal)
            handle(modal);
    });
    poll->start(10);
    return poll;
}

QList<QWidget *> VisibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w))
            windows << w;
    return windows;
}

QStringList ListedNames(const CustomerList *list)
{
    QStringList names;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creationFillsTheWindow();
    void incompleteCompanyAsks_data();
    void incompleteCompanyAsks();
    void snapshotKeptWhenTheQuestionsDialogSaves();
    void marqueeTurnsAtItsTwoEnds();
    void marqueeRunsOnlyOnTheListPage_data();
    void marqueeRunsOnlyOnTheListPage();
    void marqueeCaptionReadWhenTheListPageShows();
    void listPageRefillsEachTime();
    void queryPagePointsTheGridAtTheCustomerTable();
    void rightButtonPopsUpThePrintMenu_data();
    void rightButtonPopsUpThePrintMenu();
    void toolbar_data();
    void toolbar();
    void toolbarStepsThroughCustomers_data();
    void toolbarStepsThroughCustomers();
    void hideAndComeBack();
    void trayEvents_data();
    void trayEvents();
    void exitEndsTheProgram();
    void destroyingClosesTheTables();

private:
    MainWindow *open(); // through OpenMainWindow, as the login does
    TabControl *tabs() const { return Child<TabControl>(m_window, "选择夹1"); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_window, "RecordPanel"); }
    RegionTree *tree() const { return Child<RegionTree>(m_window, "树型框1"); }
    CustomerList *list() const { return Child<CustomerList>(m_window, "超级列表框1"); }
    QMenu *menu(const char *name) const { return Child<QMenu>(m_window, name); }
    QSystemTrayIcon *tray() const { return m_window->findChild<QSystemTrayIcon *>(); } // made on the first hiding
    QList<QMenu *> popUps() const
    {
        return {menu("打印菜单"), menu("音乐菜单"), menu("系统维护菜单"), menu("相片菜单")};
    }
    QList<QMenu *> visiblePopUps() const;
    QTimer *timer(const char *name) const { return m_window->findChild<QTimer *>(QString::fromUtf8(name)); }
    QLabel *marqueeLabel() const { return m_window->findChild<QLabel *>(QStringLiteral("标签14")); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<RecordedPrinting> m_printing;
    QPointer<MainWindow> m_window;
};

void MainWindowTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_printing = std::make_unique<RecordedPrinting>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 8), QTime(9, 5, 3)));
    platform::ProgramTitle = platform::kProgramTitleText;
    platform::OperatorName = kOperator;
    AddRegions();
}

void MainWindowTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_clock.reset();
    m_printing.reset();
    m_program.reset();
    for (QString *value :
         {&platform::CompanyName, &platform::CompanyAddress, &platform::CompanyPhone1, &platform::ContactPerson})
        value->clear();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

MainWindow *MainWindowTest::open()
{
    m_window = OpenMainWindow();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("main window not exposed");
    return m_window;
}

QList<QMenu *> MainWindowTest::visiblePopUps() const
{
    QList<QMenu *> visible;
    for (QMenu *menu : popUps())
        if (menu->isVisible())
            visible << menu;
    return visible;
}

void MainWindowTest::creationFillsTheWindow()
{
    // "gsdh2" and "lxrdh" are no part of the completeness test: the four keys alone ask nothing.
    WriteCompany(kCompany);
    auto &store = RecordStore::instance();
    QVERIFY(!store.IsOpen(regions::TablePath()));
    open();

    QVERIFY(store.IsOpen(regions::TablePath()));
    QVERIFY(store.IsOpen(records::TablePath()));
    QVERIFY(store.IsOpen(users::TablePath()));
    QVERIFY(m_program->messages.shown.isEmpty());
    QCOMPARE(Snapshot(), kCompany);

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tallyfern管理V2.10版"));
    QCOMPARE(tabs()->currentIndex(), 0);
    const QTabBar *pages = tabs()->tabBar();
    QCOMPARE(QStringList({pages->tabText(0), pages->tabText(1), pages->tabText(2)}),
             QStringList({"新增客户", "图标显示", "浏览查询"}));
    QCOMPARE(ItemTexts(panel()->findChild<QComboBox *>(QStringLiteral("组合框1"))),
             QStringList({"华东", "上海", "东北", "北京", "华北", "朝阳"}));
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
    for (int i = 0; i < 3; ++i) // nothing below the roots until the operator chooses one
        QCOMPARE(tree()->topLevelItem(i)->childCount(), 0);
    QVERIFY(!panel()->nameBox()->isEnabled());
    QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("分组框3"))->isHidden());

    const StatusBar *status = Child<StatusBar>(m_window, "状态条1");
    QCOMPARE(status->partText(0), QStringLiteral("当前操作员"));
    QCOMPARE(status->partText(1), kOperator);
    QCOMPARE(status->partText(2), QStringLiteral("当前操作项目"));
    QCOMPARE(status->partText(3), QStringLiteral("启动完毕可以进行操作了"));
    QCOMPARE(status->partText(4), QString());
    QCOMPARE(status->partText(5), QStringLiteral("时间"));
    QTRY_COMPARE(status->partText(6), QStringLiteral("9:5:3"));
    m_clock->set(QDateTime(QDate(2024, 3, 8), QTime(12, 0, 7)));
    QTRY_COMPARE(status->partText(6), QStringLiteral("12:0:7"));
}

void MainWindowTest::incompleteCompanyAsks_data()
{
    QTest::addColumn<QStringList>("stored"); // the four keys; empty list: no file at all
    QTest::addColumn<int>("answer");

    QTest::newRow("no file, Cancel") << QStringList() << int(platform::AnswerCancel);
    QTest::newRow("no file, OK") << QStringList() << int(platform::AnswerOk);
    QTest::newRow("address empty, Cancel")
        << QStringList({"甲乙商贸有限公司", "", "010-62345678", "张三"}) << int(platform::AnswerCancel);
    QTest::newRow("contact empty, OK") << QStringList({"甲乙商贸有限公司", "北京市海淀区", "010-62345678", ""})
                                       << int(platform::AnswerOk);
}

void MainWindowTest::incompleteCompanyAsks()
{
    QFETCH(QStringList, stored);
    QFETCH(int, answer);
    if (!stored.isEmpty())
        WriteCompany(stored);

    QString dialogClass;
    bool dialogModal = false;
    QString dialogName;
    QPointer<QTimer> poll;
    if (answer == platform::AnswerOk)
        poll = WhenModalShown([&](QWidget *modal) {
            dialogClass = modal->metaObject()->className();
            dialogModal = modal->isModal();
            dialogName = modal->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton); // 退出
        });
    m_program->messages.answer(answer);
    open();
    delete poll;

    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kQuestion);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(m_program->messages.shown[0].flags, platform::MbOkCancel | platform::MbInformation);
    if (answer == platform::AnswerOk) {
        QCOMPARE(dialogClass, QStringLiteral("CompanyInfoWindow"));
        QVERIFY(dialogModal);
        QCOMPARE(dialogName, stored.value(0));
    } else {
        QVERIFY(dialogClass.isEmpty());
    }
    QCOMPARE(Snapshot(), stored.isEmpty() ? QStringList(4, QString()) : stored);
    // The window goes on working after either answer, and no dialog is left behind.
    QVERIFY(m_window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
}

void MainWindowTest::snapshotKeptWhenTheQuestionsDialogSaves()
{
    WriteCompany({"旧公司", "", "", ""});
    bool saved = false;
    QPointer<QTimer> poll = WhenModalShown([&](QWidget *modal) {
        const char *boxes[] = {"编辑框1", "编辑框2", "编辑框3", "编辑框5"};
        for (int i = 0; i < 4; ++i) {
            auto *box = modal->findChild<QLineEdit *>(QString::fromUtf8(boxes[i]));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            TypeText(box, kCompany[i]);
        }
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮2")), Qt::LeftButton); // 保存设置
        saved = modal->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text().isEmpty();
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton); // 退出
    });
    m_program->messages.answer(platform::AnswerOk);
    open();
    delete poll;

    QVERIFY(saved);
    QCOMPARE(IniFile::Read(platform::DataFolder() + "khda.ini", "jbxx", "gsdz"), kCompany[1]);
    QCOMPARE(Snapshot(), QStringList({"旧公司", "", "", ""}));

    // The next main window takes the saved values and asks nothing.
    delete m_window;
    open();
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(Snapshot(), kCompany);
}

void MainWindowTest::marqueeTurnsAtItsTwoEnds()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    QLabel *label = marqueeLabel();
    auto *marquee = label->findChild<TitleMarquee *>();
    QVERIFY(marquee);
    QTimer *leftward = timer("时钟3");
    QTimer *rightward = timer("时钟4");
    QCOMPARE(label->x(), 85);
    QVERIFY(leftward->isActive() && !rightward->isActive());

    // The ticks are taken here, one at a time, by whichever timer runs; the event loop does not run meanwhile.
    int lowest = label->x(), highest = label->x();
    QSet<int> reds;
    for (int tick = 1; tick <= 400; ++tick) {
        QVERIFY2(leftward->isActive() != rightward->isActive(), qPrintable(QString("tick %1").arg(tick)));
        if (leftward->isActive())
            marquee->tickLeft();
        else
            marquee->tickRight();
        const int left = label->x();
        QVERIFY2(left >= -9 && left <= 179, qPrintable(QString("tick %1: left %2").arg(tick).arg(left)));
        lowest = qMin(lowest, left);
        highest = qMax(highest, left);
        const QColor colour = label->palette().color(QPalette::WindowText);
        QVERIFY2(colour.green() == 0 && colour.blue() == 0, qPrintable(colour.name()));
        reds.insert(colour.red());
    }
    QCOMPARE(lowest, -9);
    QCOMPARE(highest, 179);
    QVERIFY(reds.size() > 1);
}

void MainWindowTest::marqueeRunsOnlyOnTheListPage_data()
{
    QTest::addColumn<int>("otherPage");
    QTest::newRow("record page") << 0;
    QTest::newRow("query page") << 2;
}

void MainWindowTest::marqueeRunsOnlyOnTheListPage()
{
    QFETCH(int, otherPage);
    WriteCompany(kCompany);
    open();
    QLabel *label = marqueeLabel();
    QCOMPARE(label->x(), 85);
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());

    tabs()->setCurrentIndex(1);
    QTRY_VERIFY(label->x() < 80);
    tabs()->setCurrentIndex(otherPage);
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());
    const int stoppedAt = label->x();
    QTest::qWait(0); // let any tick already queued arrive
    QCOMPARE(label->x(), stoppedAt);

    // Back on the list page it runs on leftwards from where it stood.
    tabs()->setCurrentIndex(1);
    QVERIFY(timer("时钟3")->isActive() && !timer("时钟4")->isActive());
    QCOMPARE(label->x(), stoppedAt);
    QTRY_VERIFY(label->x() < stoppedAt);
}

void MainWindowTest::marqueeCaptionReadWhenTheListPageShows()
{
    WriteCompany(kCompany);
    open();
    QCOMPARE(marqueeLabel()->text(), QString());

    IniFile::Write(platform::DataFolder() + "khda.ini", "jbxx", "gsmc", "乙公司");
    tabs()->setCurrentIndex(1);
    QCOMPARE(marqueeLabel()->text(), QStringLiteral("乙公司"));
    QCOMPARE(platform::CompanyName, kCompany[0]);

    tabs()->setCurrentIndex(0);
    IniFile::DeleteSection(platform::DataFolder() + "khda.ini", "jbxx");
    tabs()->setCurrentIndex(1);
    QCOMPARE(marqueeLabel()->text(), QString());
}

void MainWindowTest::listPageRefillsEachTime()
{
    WriteCompany(kCompany);
    AddCustomer("乙客户");
    AddCustomer("甲客户");
    open();
    tabs()->setCurrentIndex(1);
    QCOMPARE(ListedNames(list()), QStringList({"乙客户", "甲客户"}));

    tabs()->setCurrentIndex(0);
    AddCustomer("丙客户");
    tabs()->setCurrentIndex(1);
    QCOMPARE(ListedNames(list()), QStringList({"乙客户", "甲客户", "丙客户"}));
}

void MainWindowTest::queryPagePointsTheGridAtTheCustomerTable()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    QVERIFY(timer("时钟3")->isActive());
    tabs()->setCurrentIndex(2);
    QCOMPARE(m_window->resultGrid()->providerFile(), m_program->folder.runDirectory() + "data/khb.edb");
    QVERIFY(!timer("时钟3")->isActive() && !timer("时钟4")->isActive());

    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("超级按钮5")), Qt::LeftButton); // 返　回
    QCOMPARE(tabs()->currentIndex(), 0);
}

// The print menu belongs to the tab control and the customer list; the photo box takes its own right click,
// enabled or not.
void MainWindowTest::rightButtonPopsUpThePrintMenu_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("menu"); // the one menu that pops up; empty: none
    QTest::newRow("tab bar") << "tab bar" << "&P.打印";
    QTest::newRow("customer list") << "customer list" << "&P.打印";
    QTest::newRow("photo box, inputs enabled") << "photo box" << "弹出菜单";
    QTest::newRow("photo box, inputs disabled") << "disabled photo box" << "";
}

void MainWindowTest::rightButtonPopsUpThePrintMenu()
{
    QFETCH(QString, where);
    QFETCH(QString, menu);
    WriteCompany(kCompany);
    AddCustomer("甲客户");
    open();
    QWidget *target = nullptr;
    if (where.endsWith("photo box")) {
        panel()->setInputsEnabled(where == "photo box");
        target = panel()->photoBox();
    } else {
        tabs()->setCurrentIndex(1);
        target = where == "tab bar" ? static_cast<QWidget *>(tabs()->tabBar()) : list()->viewport();
    }
    const int page = tabs()->currentIndex();
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(50, 10));
    QStringList shown;
    for (QMenu *popUp : visiblePopUps())
        shown << popUp->title();
    QCOMPARE(shown, menu.isEmpty() ? QStringList() : QStringList{menu});
    QCOMPARE(tabs()->currentIndex(), page);
}

void MainWindowTest::toolbar_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("endPage");
    QTest::addColumn<QString>("popUp"); // caption of the menu popped up, or empty
    QTest::addColumn<QString>("window"); // the class of the window opened, not modal, or empty
    QTest::addColumn<bool>("preview");   // a print preview was shown

    QTest::newRow("0 添加记录 goes to page 0") << 0 << "添加记录" << 1 << 0 << "" << "AddRecordWindow" << false;
    QTest::newRow("3 信息设置") << 3 << "信息设置" << 0 << 0 << "" << "CompanyInfoWindow" << false;
    QTest::newRow("4 打印 on page 1") << 4 << "打印" << 1 << 1 << "&P.打印" << "" << false;
    QTest::newRow("4 打印 on page 0: the record sheet") << 4 << "打印" << 0 << 0 << "" << "" << true;
    QTest::newRow("4 打印 on page 2: the grid") << 4 << "打印" << 2 << 2 << "" << "" << true;
    QTest::newRow("7 听音乐") << 7 << "听音乐" << 0 << 0 << "音乐" << "" << false;
    QTest::newRow("-1 nothing") << -1 << "" << 1 << 1 << "" << "" << false;
    QTest::newRow("9 nothing") << 9 << "" << 1 << 1 << "" << "" << false;
}

void MainWindowTest::toolbar()
{
    QFETCH(int, index);
    QFETCH(QString, hint);
    QFETCH(int, startPage);
    QFETCH(int, endPage);
    QFETCH(QString, popUp);
    QFETCH(QString, window);
    QFETCH(bool, preview);
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(startPage);
    const QList<QWidget *> before = VisibleWindows();

    if (index >= 0 && index <= 8) {
        auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("工具条1"));
        QCOMPARE(bar->actions().size(), 9);
        QAction *button = bar->actions().at(index);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(!button->icon().isNull());
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
    } else {
        m_window->toolbarClicked(index);
    }

    QCOMPARE(tabs()->currentIndex(), endPage);
    QCOMPARE(m_printing->previews.size(), preview ? 1 : 0);
    QStringList shownMenus;
    for (QMenu *menu : visiblePopUps())
        shownMenus << menu->title();
    QCOMPARE(shownMenus, popUp.isEmpty() ? QStringList() : QStringList{popUp});

    QList<QWidget *> opened = VisibleWindows();
    for (QWidget *w : before)
        opened.removeAll(w);
    if (window.isEmpty()) {
        QVERIFY(opened.isEmpty());
        return;
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0]->metaObject()->className(), window);
    QVERIFY(!opened[0]->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    if (auto *info = qobject_cast<CompanyInfoWindow *>(opened[0]))
        QCOMPARE(info->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->text(), kCompany[0]);
}

void MainWindowTest::toolbarStepsThroughCustomers_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("5 上一条记录") << 5 << "甲客户";
    QTest::newRow("6 下一条记录") << 6 << "丙客户";
}

void MainWindowTest::toolbarStepsThroughCustomers()
{
    QFETCH(int, index);
    QFETCH(QString, shown);
    WriteCompany(kCompany);
    for (const char *name : {"甲客户", "乙客户", "丙客户"})
        AddCustomer(QString::fromUtf8(name));
    open();
    tabs()->setCurrentIndex(1);
    auto &store = RecordStore::instance();
    store.SelectTable(records::TablePath());
    store.GoTo(2);

    auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("工具条1"));
    QTest::mouseClick(bar->widgetForAction(bar->actions().at(index)), Qt::LeftButton);
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(panel()->nameBox()->text(), shown);
}

void MainWindowTest::hideAndComeBack()
{
    WriteCompany(kCompany);
    open();
    tabs()->setCurrentIndex(1);
    m_window->findChild<QAction *>(QStringLiteral("&H.隐藏"))->trigger();

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QVERIFY(!m_window->isVisible());
        QVERIFY(tray() && tray()->isVisible());
        QCOMPARE(tray()->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：") + kOperator);
        // Hiding again with another operator replaces the hint.
        platform::OperatorName = QStringLiteral("李四");
        m_window->trayEvent(2);
        m_window->hideToTray();
        QCOMPARE(tray()->toolTip(), QStringLiteral("TallyfernV1.02Beat版  当前操作员：李四"));
    } else {
        // No notification area to come back from: the window is minimised instead of hidden.
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY(m_window->isMinimized());
        QVERIFY(!tray());
    }

    m_window->trayEvent(2);
    QTRY_VERIFY(m_window->isVisible() && !m_window->isMinimized());
    QCOMPARE(tabs()->currentIndex(), 1);
    QCOMPARE(RootTexts(tree()), QStringList({"华东", "东北", "华北"}));
    if (tray())
        QVERIFY(tray()->isVisible());
}

void MainWindowTest::trayEvents_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hiddenFirst");
    QTest::addColumn<bool>("systemMenu");

    QTest::newRow("3 right click") << 3 << false << true;
    QTest::newRow("3 right click while hidden") << 3 << true << true;
    QTest::newRow("1 click") << 1 << false << false;
    QTest::newRow("1 click while hidden") << 1 << true << false;
    QTest::newRow("0") << 0 << true << false;
    QTest::newRow("4") << 4 << true << false;
}

void MainWindowTest::trayEvents()
{
    QFETCH(int, kind);
    QFETCH(bool, hiddenFirst);
    QFETCH(bool, systemMenu);
    WriteCompany(kCompany);
    open();
    if (hiddenFirst) {
        m_window->hideToTray();
        QTRY_VERIFY(!m_window->isVisible() || m_window->isMinimized());
    }
    const bool visible = m_window->isVisible();
    const bool minimised = m_window->isMinimized();

    m_window->trayEvent(kind);
    QCOMPARE(visiblePopUps(), systemMenu ? QList<QMenu *>{menu("系统维护菜单")} : QList<QMenu *>());
    QCOMPARE(m_window->isVisible(), visible);
    QCOMPARE(m_window->isMinimized(), minimised);
}

void MainWindowTest::exitEndsTheProgram()
{
    WriteCompany(kCompany);
    open();
    m_window->findChild<QAction *>(QStringLiteral("退出系统"))->trigger();
    QCOMPARE(m_program->end.codes, QList<int>{0});
}

void MainWindowTest::destroyingClosesTheTables()
{
    WriteCompany(kCompany);
    open();
    auto &store = RecordStore::instance();
    QVERIFY(store.IsOpen(users::TablePath()));
    m_window->close();
    QTRY_VERIFY(m_window.isNull());
    QVERIFY(!store.IsOpen(regions::TablePath()));
    QVERIFY(!store.IsOpen(records::TablePath()));
    QVERIFY(!store.IsOpen(users::TablePath()));
    QCOMPARE(MainWindow::current(), nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
