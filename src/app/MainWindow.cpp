/*
 * Builds the main window and keeps its views in step with the data. The constructor makes the
 * controls, pages, menus, pop-up menus and toolbar in that order and then calls created, which
 * opens the three tables and fills the region lists. created also copies the company values into
 * shared values and registers the status bar as the notice shower and the handler of office
 * changes. The destructor closes the same three tables. The pages talk to each other through the
 * signals connected in createPages, and changes from other workstations arrive through
 * reloadChangedViews.
 */
#include "app/MainWindow.h"

#include "app/CompanyInfoWindow.h"
#include "app/ListPage.h"
#include "app/OfficeChanges.h"
#include "app/QueryPage.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "dataset/OfficeMode.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "printing/MainReport.h"
#include "printing/PrintCommands.h"
#include "printing/PrintFieldPanel.h"
#include "records/editor/LevelFilter.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerTable.h"
#include "records/query/AddRecordWindow.h"
#include "records/query/QueryWindow.h"
#include "records/query/ResultGrid.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

using namespace platform;

namespace {
// Set by each main window's constructor and cleared only by the destructor of the window it points
// to, so destroying an older window does not clear a newer one.
MainWindow *g_current = nullptr;

void BringToFront(QWidget *window)
{
    // show comes before raise and activateWindow, because a hidden window cannot be raised or
    // activated.
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

MainWindow *MainWindow::current()
{
    return g_current;
}

MainWindow::MainWindow()
{
    // Set first, so code run while the window is being built already finds it through current().
    g_current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tallyfern管理系统V2.10版"));
    setWindowIcon(platform::ProgramIcon());
    move(50, 50);
    createControls();
    createPages();
    createMenus();
    createPopupMenus();
    createToolbar();
    // The size is fixed only after the menus and the toolbar exist, so sizeHint includes the menu
    // bar.
    setFixedSize(sizeHint());
    // Must come after createPages, because it uses m_panel and the status bar.
    created();
}

MainWindow::~MainWindow()
{
    auto &store = RecordStore::instance();
    store.CloseTable(regions::TablePath());
    store.CloseTable(records::TablePath());
    store.CloseTable(users::TablePath());
    // The notice shower refers to this window's status bar, so it is removed only when this window
    // is the current one.
    if (g_current == this) {
        g_current = nullptr;
        SetNoticeShower({});
    }
}

void MainWindow::createControls()
{
    m_central = new QWidget(this);
    m_central->setFixedSize(794, 555);
    setCentralWidget(m_central);
    // The tree and the tab control start at y 40 and 39, inside the 44-pixel toolbar band that
    // createToolbar lays over the top of m_central.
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

    选择夹1->addPage(QStringLiteral("图标显示"));
    m_listPage = new ListPage(选择夹1, 1);
    选择夹1->addPage(QStringLiteral("浏览查询"));
    m_queryPage = new QueryPage(选择夹1, 2);

    connect(选择夹1, &TabControl::currentChanged, this, &MainWindow::on选择夹1CurrentChanged);
    // m_printMenu is still null here; the lambda reads it at click time, after createPopupMenus
    // has run.
    connect(选择夹1, &TabControl::rightButtonPressed, this, [this] { popUp(m_printMenu); });
    connect(m_listPage->list(), &CustomerList::rightButtonPressed, this, [this] { popUp(m_printMenu); });
    connect(m_queryPage, &QueryPage::backRequested, this, [this] { 选择夹1->setCurrentIndex(0); });
    connect(m_queryPage, &QueryPage::queryRequested, this, &MainWindow::openQueryWindow);
    connect(resultGrid(), &ResultGrid::rowChosen, this, &MainWindow::openAddRecordWindowOnRow);
    connect(m_queryPage, &QueryPage::printRequested, m_queryPage->printSettings(), &PrintFieldPanel::openPanel);
    connect(树型框1, &RegionTree::openRequested, this, &MainWindow::on树型框1OpenRequested);
    connectCustomerViews(m_panel);
    // The panel's time of day goes to status part 6; operator and operation are parts 1 and 3.
    connect(m_panel, &RecordPanel::timeOfDay, this, [this](const QString &time) { 状态条1->setPartText(6, time); });
    connect(m_panel, &RecordPanel::photoMenuRequested, this, [this] { popUp(m_photoMenu); });
    connect(m_panel, &RecordPanel::printRequested, this, &MainWindow::printRecordSheet);
}

void MainWindow::created()
{
    m_panel->levelFilter()->selectAll();
    // The panel's clock fires every 50 ms.
    m_panel->clock()->start(50);
    setOperatorName(platform::OperatorName);
    选择夹1->setCurrentIndex(0);
    auto &store = RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.OpenTable(records::TablePath());
    store.OpenTable(users::TablePath());
    // The inputs stay disabled until addCustomer enables them.
    m_panel->setInputsEnabled(false);
    fillRegionBoxAndRoots();
    // Replaces the title set in the constructor.
    setWindowTitle(platform::ProgramTitle);
    setOperationText(QStringLiteral("启动完毕可以进行操作了"));
    状态条1->setDatabaseText({dataset::DatabaseInUseText(), dataset::DatabaseInUseShortText()},
                             dataset::DatabaseInUseToolTip());
    loadCompanySnapshot();
    // Notices go to the status bar from now on, until the destructor removes this shower.
    SetNoticeShower([this](const QString &text) { 状态条1->showNotice(text); });
    OfficeChanges::Watch(this, [this](const ChangedTables &changed) { reloadChangedViews(changed); });
}

void MainWindow::fillRegionBoxAndRoots()
{
    m_panel->regionBox()->addItems(regions::RegionNames());
    m_panel->regionBox()->setCurrentIndex(-1); // the list is offered; no region is chosen for the operator
    // The names returned for argument 1 become the tree's roots.
    for (const QString &name : regions::RegionNames(1))
        树型框1->addRoot(name);
}

void MainWindow::loadCompanySnapshot()
{
    // Only these four values are copied, and askForMissingCompanyInfo checks exactly these four;
    // Phone2 and the contact phone are not part of the snapshot.
    platform::CompanyName = CompanyInfo::Read(CompanyKey::Name);
    platform::CompanyAddress = CompanyInfo::Read(CompanyKey::Address);
    platform::CompanyPhone1 = CompanyInfo::Read(CompanyKey::Phone1);
    platform::ContactPerson = CompanyInfo::Read(CompanyKey::ContactPerson);
}

void MainWindow::askForMissingCompanyInfo()
{
    const bool incomplete = platform::CompanyName.isEmpty() || platform::CompanyAddress.isEmpty() ||
                            platform::CompanyPhone1.isEmpty() || platform::ContactPerson.isEmpty();
    if (!incomplete)
        return;
    if (ShowMessage(QStringLiteral("基本信息不完整，请录入完整的信息，否则可能影响打印。你是否录入？"),
                    QStringLiteral("提示"), MbOkCancel | MbInformation) == AnswerOk) {
        // The dialog lives on the stack, so deleting itself on close, which its constructor turns
        // on, must be turned off.
        CompanyInfoWindow dialog;
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.exec();
    }
}

void MainWindow::setOperationText(const QString &text)
{
    状态条1->setPartText(3, text);
}

void MainWindow::setOperatorName(const QString &name)
{
    状态条1->setPartText(1, name);
}

void MainWindow::on选择夹1CurrentChanged(int index)
{
    // Index 1 is the list page. Leaving it for any other index stops the marquee. Going from 1 to
    // 2 calls left and then the query page's shown.
    if (index == 1) {
        m_listPage->shown();
        return;
    }
    m_listPage->left();
    if (index == 2)
        m_queryPage->shown();
}

void MainWindow::reloadDataViews()
{
    resultGrid()->refresh();
    // The list page reads its data only while visible; otherwise it does so when it is next shown.
    if (选择夹1->currentIndex() == 1)
        m_listPage->shown();
}

// What other workstations changed: the ids of the tables taken in first, then the views that show them read anew.
// The panel keeps what it shows and says when its customer was changed; a write of it is refused there.
void MainWindow::reloadChangedViews(const ChangedTables &changed)
{
    if (changed.customers) {
        // The table is caught up before the panel is told, so the panel sees the new state.
        records::CustomerRecords::CatchUp();
        m_panel->noticeChangeOfLoaded();
    }
    if (changed.regions) {
        regions::CatchUpRegions();
        RegionBox *box = m_panel->regionBox();
        // The operator's typing survives the refill: the edit text is saved, the items are
        // replaced, no item is selected and the text is put back.
        const QString typed = box->currentText();
        box->clear();
        box->addItems(regions::RegionNames());
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
    // The tree shows both regions and customers, so either change reloads it.
    if (changed.customers || changed.regions)
        树型框1->reload(regions::RegionNames(1));
    if (changed.customers) {
        // When everything changed, an empty set is passed instead of the list of ids.
        records::FollowChangedCustomers(changed.everything ? std::set<qint64>() : changed.customerIds);
        reloadDataViews();
    }
}

void MainWindow::on树型框1OpenRequested(records::CustomerId id)
{
    选择夹1->setCurrentIndex(0);
    m_panel->openCustomer(id);
}

void MainWindow::addCustomer()
{
    选择夹1->setCurrentIndex(0);
    AddRecordWindow *window = openAddRecordWindow();
    // The record panel's inputs are enabled only here; created leaves them disabled.
    m_panel->setInputsEnabled(true);
    m_panel->nameBox()->setFocus();
    // The menu closing hands the activation back to this window: the new window is brought forward after it.
    QTimer::singleShot(0, window, [window] { BringToFront(window); });
}

AddRecordWindow *MainWindow::openAddRecordWindow()
{
    auto *window = new AddRecordWindow(resultGrid());
    // The context is the grid, so the refresh stops when the grid is destroyed.
    connect(window, &AddRecordWindow::customersChanged, resultGrid(), &ResultGrid::refresh);
    connectRecordSheet(window);
    connectCustomerViews(window->panel());
    BringToFront(window);
    return window;
}

void MainWindow::connectRecordSheet(AddRecordWindow *window)
{
    // The connection's context is the window itself, so it ends with that window.
    connect(window, &AddRecordWindow::printRequested, window,
            [window] { printing::PrintRecordSheet(window->panel()->ReadPanel()); });
}

// A window may outlive the main window: the views are the connections' context.
void MainWindow::connectCustomerViews(RecordPanel *panel)
{
    connect(panel, &RecordPanel::customerSaved, 树型框1, &RegionTree::addCustomerItems);
    connect(panel, &RecordPanel::customerRemoved, 树型框1, &RegionTree::removeCustomerItems);
    connect(panel, &RecordPanel::customerRemoved, m_listPage->list(), &CustomerList::removeCustomer);
}

void MainWindow::openQueryWindow()
{
    // The query window is opened once and shown again afterwards: its button is connected once.
    connect(OpenQueryWindow(resultGrid()), &QueryWindow::printRequested, this, &MainWindow::printQueryList,
            Qt::UniqueConnection);
}

void MainWindow::openAddRecordWindowOnRow()
{
    // Opens nothing when the grid says the current row cannot be opened.
    if (!AddRecordWindow::OpensOnRow(*resultGrid()))
        return;
    // A modal window on the stack, so it must not delete itself on close. The grid is refreshed
    // once exec returns.
    AddRecordWindow window(resultGrid());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    connectRecordSheet(&window);
    connectCustomerViews(window.panel());
    window.exec();
    resultGrid()->refresh();
}

void MainWindow::openCompanyInfo()
{
    (new CompanyInfoWindow)->show();
}

void MainWindow::popUp(QMenu *menu)
{
    // The menu appears at the mouse position, whatever the signal that asked for it.
    menu->popup(QCursor::pos());
}

void MainWindow::printRecordSheet()
{
    printing::PrintRecordSheet(m_panel->ReadPanel());
}

void MainWindow::printQueryList()
{
    printing::PrintQueryList();
}

MainWindow *OpenMainWindow()
{
    auto *window = new MainWindow;
    // The window is shown before the question, so the question appears over a visible main window.
    window->show();
    window->askForMissingCompanyInfo();
    return window;
}

ResultGrid *MainWindow::resultGrid() const
{
    // The grid belongs to the query page, so this is valid only after createPages.
    return m_queryPage->grid();
}
