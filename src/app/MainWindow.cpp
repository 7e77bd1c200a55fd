#include "app/MainWindow.h"

#include "app/CompanyInfoWindow.h"
#include "app/ProgramIcon.h"
#include "app/SharedValues.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "app/TitleMarquee.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
#include "records/CustomerList.h"
#include "records/CustomerTable.h"
#include "records/LevelFilter.h"
#include "records/PhotoBox.h"
#include "records/PhotoFrameWindow.h"
#include "records/RecordPanel.h"
#include "records/RegionBox.h"
#include "records/RegionTree.h"
#include "records/ResultGrid.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

using namespace platform;

namespace {
MainWindow *g_current = nullptr;
}

MainWindow *MainWindow::current() { return g_current; }

MainWindow::MainWindow()
{
    g_current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tallyfern管理系统V2.10版"));
    setWindowIcon(ProgramIcon());
    move(50, 50);
    createControls();
    createPages();
    createMenus();
    createPopupMenus();
    createToolbar();
    setFixedSize(sizeHint());
    created();
}

MainWindow::~MainWindow()
{
    auto &store = RecordStore::instance();
    store.CloseTable(region::TablePath());
    store.CloseTable(customer::TablePath());
    store.CloseTable(users::TablePath());
    if (g_current == this)
        g_current = nullptr;
}

void MainWindow::createControls()
{
    m_central = new QWidget(this);
    m_central->setFixedSize(794, 555);
    setCentralWidget(m_central);
    树型框1 = MakeControl<RegionTree>(m_central, "树型框1", {-1, 40, 185, 484});
    选择夹1 = MakeControl<TabControl>(m_central, "选择夹1", {184, 39, 610, 485});
    选择夹1->tabBar()->setFont(QFont(QStringLiteral("方正舒体"), 12));
    状态条1 = MakeControl<StatusBar>(m_central, "状态条1", {0, 530, 794, 25});
    状态条1->setFont(QFont(QStringLiteral("楷体_GB2312"), 10));
}

void MainWindow::createPages()
{
    QWidget *recordPage = 选择夹1->addPage(QStringLiteral("新增客户"));
    Q_UNUSED(recordPage);
    m_panel = new RecordPanel(nullptr, RecordPanel::Variant::MainPage);
    m_panel->setObjectName("RecordPanel");
    选择夹1->place(m_panel, 0, {0, 0, 610, 485});
    m_panel->setRegionTree(树型框1);

    选择夹1->addPage(QStringLiteral("图标显示"));
    超级列表框1 = new CustomerList;
    超级列表框1->setObjectName("超级列表框1");
    选择夹1->place(超级列表框1, 1, {-1, 83, 609, 392});
    画板6 = new QWidget;
    画板6->setObjectName("画板6");
    选择夹1->place(画板6, 1, {0, 36, 608, 48});
    标签14 = MakeControl<QLabel>(画板6, "标签14", {85, 7, 440, 32});
    标签14->setFont(QFont(QStringLiteral("华文新魏"), 18));
    标签14->setAutoFillBackground(true);
    QPalette marqueeColours = 标签14->palette();
    marqueeColours.setColor(QPalette::Window, QColor(0, 96, 192));
    marqueeColours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    标签14->setPalette(marqueeColours);
    时钟3 = new QTimer(this);
    时钟4 = new QTimer(this);
    时钟3->setObjectName("时钟3");
    时钟4->setObjectName("时钟4");
    m_marquee = new TitleMarquee(标签14, 时钟3, 时钟4);

    选择夹1->addPage(QStringLiteral("浏览查询"));
    画板3 = new QWidget;
    画板3->setObjectName("画板3");
    选择夹1->place(画板3, 2, {4, 36, 599, 411});
    表格2 = MakeControl<ResultGrid>(画板3, "表格2", {0, 0, 599, 411});
    分组框3 = MakeControl<QGroupBox>(画板3, "分组框3", {0, 0, 599, 411}, QStringLiteral("打印设置"));
    超级按钮3 = MakeControl<QPushButton>(nullptr, "超级按钮3", {}, QStringLiteral("查　询"));
    超级按钮4 = MakeControl<QPushButton>(nullptr, "超级按钮4", {}, QStringLiteral("打　印"));
    超级按钮5 = MakeControl<QPushButton>(nullptr, "超级按钮5", {}, QStringLiteral("返　回"));
    选择夹1->place(超级按钮3, 2, {46, 454, 68, 20});
    选择夹1->place(超级按钮4, 2, {233, 455, 68, 20});
    选择夹1->place(超级按钮5, 2, {436, 454, 68, 20});

    connect(选择夹1, &TabControl::currentChanged, this, &MainWindow::pageChanged);
    connect(选择夹1, &TabControl::rightButtonPressed, this, [this] { popUp(m_printMenu); });
    connect(超级列表框1, &CustomerList::rightButtonPressed, this, [this] { popUp(m_printMenu); });
    connect(超级按钮5, &QPushButton::clicked, this, [this] { 选择夹1->setCurrentIndex(0); });
    connect(树型框1, &RegionTree::openRequested, this, &MainWindow::openCustomerFromTree);
    connect(m_panel, &RecordPanel::timeOfDay, this, [this](const QString &time) { 状态条1->setPartText(6, time); });
    connect(m_panel, &RecordPanel::photoMenuRequested, this, [this] { popUp(m_photoMenu); });
}

void MainWindow::created()
{
    分组框3->hide();
    m_panel->levelFilter()->selectAll();
    m_panel->clock()->start(50);
    setOperatorName(shared::OperatorName);
    选择夹1->setCurrentIndex(0);
    auto &store = RecordStore::instance();
    store.OpenTable(region::TablePath());
    store.OpenTable(customer::TablePath());
    store.OpenTable(users::TablePath());
    m_panel->setInputsEnabled(false);
    fillRegionBoxAndRoots();
    setWindowTitle(shared::ProgramTitle);
    setOperationText(QStringLiteral("启动完毕可以进行操作了"));
    loadCompanySnapshot();
}

void MainWindow::fillRegionBoxAndRoots()
{
    m_panel->regionBox()->addItems(region::RegionNames());
    m_panel->regionBox()->setCurrentIndex(-1); // the list is offered; no region is chosen for the operator
    for (const QString &name : region::RegionNames(1))
        树型框1->addRoot(name);
}

void MainWindow::loadCompanySnapshot()
{
    const QString file = CompanyInfoWindow::CompanyFile();
    shared::CompanyName = IniFile::Read(file, "jbxx", "gsmc");
    shared::CompanyAddress = IniFile::Read(file, "jbxx", "gsdz");
    shared::CompanyPhone1 = IniFile::Read(file, "jbxx", "gsdh1");
    shared::ContactPerson = IniFile::Read(file, "jbxx", "lxr");
}

void MainWindow::askForMissingCompanyInfo()
{
    const bool incomplete = shared::CompanyName.isEmpty() || shared::CompanyAddress.isEmpty() ||
                            shared::CompanyPhone1.isEmpty() || shared::ContactPerson.isEmpty();
    if (!incomplete)
        return;
    if (ShowMessage(QStringLiteral("基本信息不完整，请录入完整的信息，否则可能影响打印。你是否录入？"),
                    QStringLiteral("提示"), MbOkCancel | MbInformation) == AnswerOk) {
        CompanyInfoWindow dialog;
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.exec();
    }
}

void MainWindow::setOperationText(const QString &text) { 状态条1->setPartText(3, text); }

void MainWindow::setOperatorName(const QString &name) { 状态条1->setPartText(1, name); }

void MainWindow::pageChanged(int index)
{
    if (index == 2) {
        m_marquee->stop();
        表格2->setProviderFile(RunDirectory() + "data/khb.edb");
    } else if (index == 1) {
        showListPage();
    } else {
        m_marquee->stop();
    }
}

void MainWindow::showListPage()
{
    标签14->setText(IniFile::Read(shared::DataFolder + "khda.ini", "jbxx", "gsmc"));
    m_marquee->start();
    RecordStore::instance().SelectTable(customer::TablePath());
    超级列表框1->refill();
}

void MainWindow::openCustomerFromTree(const QString &name)
{
    RecordStore::instance().SelectTable(customer::TablePath());
    选择夹1->setCurrentIndex(0);
    m_marquee->stop();
    m_panel->openCustomerNamed(name);
}

void MainWindow::addCustomer()
{
    选择夹1->setCurrentIndex(0);
    m_panel->setInputsEnabled(true);
    m_panel->nameBox()->setFocus();
}

void MainWindow::openCompanyInfo() { (new CompanyInfoWindow)->show(); }

void MainWindow::popUp(QMenu *menu) { menu->popup(QCursor::pos()); }

MainWindow *OpenMainWindow()
{
    auto *window = new MainWindow;
    window->show();
    window->askForMissingCompanyInfo();
    return window;
}
