// The result grid over real table files: its models under the model tester, the columns and rows against the
// file, thumbnails, paging and the current row, choosing a row, what it shows once its file is gone, the store's
// positions left alone, and the CSV export through its right-button menu.
#include "records/query/ResultGrid.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "records/CustomerFixture.h"
#include "records/editor/RecordPanel.h"
#include "records/exchange/CustomerCards.h"
#include "records/model/CustomerTable.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGridModel.h"
#include "records/query/ResultGridPage.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>
#include <optional>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// Builds count records numbered from 1, each with only a name and an address filled in, so that
// count 3 gives 客户1/地址1 through 客户3/地址3, and zero or less gives an empty list. The name carries
// the record number, which lets checks such as "150 客户150" tie a page row to its place in the
// file.
QList<RecordValues> NumberedCustomers(int count)
{
    QList<RecordValues> customers;
    for (int n = 1; n <= count; ++n)
        customers << CustomerRecord({QStringLiteral("客户%1").arg(n), QStringLiteral("地址%1").arg(n)});
    return customers;
}

// Record and field are 1-based and turned into a 0-based model index, so Cell(grid, 4, 14) reads
// row 3, column 13. It reads the whole-file table model rather than the page, so the result does
// not depend on scrolling, and a cell with no value for the role comes back as an empty string.
QString Cell(const ResultGrid &grid, int record, int field, int role = Qt::DisplayRole)
{
    const ResultGridModel *model = Child<ResultGridModel>(&grid, "gridTableModel");
    return model->data(model->index(record - 1, field - 1), role).toString();
}

// The record numbers and names the view's page shows, top to bottom: "7 客户7".
QStringList PageRows(const ResultGrid &grid)
{
    // The vertical header of the page gives the record number and column 0 gives the name, joined
    // by one space; only the rows the page holds are listed, not the whole file.
    const ResultGridPage *page = grid.pageModel();
    QStringList rows;
    for (int row = 0; row < page->rowCount(); ++row)
        rows << page->headerData(row, Qt::Vertical).toString() + ' ' + page->data(page->index(row, 0)).toString();
    return rows;
}

void Key(ResultGrid &grid, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // The key goes to the grid's view rather than to the grid, so it is the view's key handling
    // that moves the current row.
    QTest::keyClick(grid.view(), key, modifiers);
}

} // namespace

// Each private slot runs against a fresh program fixture made in init and torn down in cleanup;
// every grid test builds its own grid through showCustomers.
class ResultGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    // Owned here and reset first in cleanup, so the grid is gone before windows are closed and
    // before the fixture it reads from is dropped.
    std::unique_ptr<ResultGrid> m_grid;

    // A grid of the page's size on screen, showing the customer table with these customers.
    bool showCustomers(const QList<RecordValues> &customers)
    {
        // The records are written and the table is opened in the store before the grid exists and
        // is pointed at the file, so the grid's first read already sees them. The result is
        // whether the window became exposed, which callers wrap in QVERIFY.
        AddRecordsAtOnce(records::TablePath(), customers);
        RecordStore::instance().OpenTable(records::TablePath());
        m_grid = std::make_unique<ResultGrid>();
        m_grid->resize(593, 408);
        m_grid->show();
        m_grid->setProviderFile(records::TablePath());
        return QTest::qWaitForWindowExposed(m_grid.get());
    }
    // A file directly in the run directory, outside the data and bak folders, which
    // refusesTheProgramsOwnFiles shows are refused as targets.
    QString exportPath() const { return m_program->folder.runDirectory() + "导出.csv"; }
    ResultGridModel *tableModel() const { return Child<ResultGridModel>(m_grid.get(), "gridTableModel"); }
    QScrollBar *scrollBar() const { return Child<QScrollBar>(m_grid.get(), "gridScrollBar"); }
    QMenu *menu() const { return Child<QMenu>(m_grid.get(), "gridMenu"); }

private slots:
    // Qt Test calls this before each test function and before each data row, so no store state or
    // queued answer carries over.
    void init() { m_program = std::make_unique<ProgramTestFixture>(); }

    void cleanup()
    {
        m_grid.reset();
        CloseAllWindows();
        // This check fails the current test when an answer was queued but never taken. That is why
        // exportsCsv queues a message answer only for rows that expect a box.
        QVERIFY2(m_program->allScriptedAnswersUsed(), "an answer was queued for a box or dialog that never came");
        m_program.reset();
    }

    // Both testers are attached before anything changes, so every signal raised by scrolling,
    // resizing, adding rows, switching the current row and changing files is checked. The final 63
    // is the 60 first records plus the 3 added later.
    void modelsPassTheModelTester()
    {
        QVERIFY(showCustomers(NumberedCustomers(60)));
        QAbstractItemModelTester table(tableModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester page(m_grid->pageModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Middle, end, near the top, then the top moves the page in both directions.
        for (int value : {10, scrollBar()->maximum(), 3, 0})
            scrollBar()->setValue(value);
        // The grid is shrunk, scrolled to its end at that height, then restored, so the page model
        // goes through size changes while it sits at the last position.
        m_grid->resize(593, 296);
        scrollBar()->setValue(scrollBar()->maximum());
        m_grid->resize(593, 408);
        AddRecords(records::TablePath(), NumberedCustomers(3));
        m_grid->refresh();
        m_grid->setCurrentRow(63);
        // none.edb is never created, so the grid goes to an empty file and then back while the
        // testers watch.
        m_grid->setProviderFile(m_program->folder.dataFile("none.edb"));
        m_grid->setProviderFile(records::TablePath());
        QCOMPARE(tableModel()->rowCount(), 63);
    }

    void showsTheTableFile()
    {
        // The columns are the table's field titles followed by one photo column, 相片, and the
        // vertical header gives 1-based record numbers.
        QVERIFY(showCustomers(SampleCustomers()));
        const ResultGridModel *model = tableModel();
        QStringList headings;
        for (int column = 0; column < model->columnCount(); ++column)
            headings << model->headerData(column, Qt::Horizontal).toString();
        QStringList fieldNames = records::FieldTitles();
        QCOMPARE(headings, fieldNames << QStringLiteral("相片"));
        QCOMPARE(model->rowCount(), 5);
        for (int record = 1; record <= 5; ++record) {
            QCOMPARE(model->headerData(record - 1, Qt::Vertical).toInt(), record);
            // Only the 13 plain fields are compared as text here; field 14, the remarks, and the
            // photo column are checked on their own below.
            for (int field = 1; field <= 13; ++field)
                QCOMPARE(Cell(*m_grid, record, field), SampleCustomers()[record - 1][field - 1].toString());
        }
        // remarks over several lines show on one line; the tooltip holds them as stored
        QCOMPARE(Cell(*m_grid, 4, 14), QStringLiteral("老客户, 每月结算"));
        QCOMPARE(Cell(*m_grid, 4, 14, Qt::ToolTipRole), QStringLiteral("老客户,\n每月结算"));
        // the photo: a thumbnail for a picture, nothing for no bytes or bytes that are no picture
        for (int record = 1; record <= 5; ++record) {
            // Column 14 is the fifth-from-last column, the photo: it has no display value at all,
            // only a decoration. Among the sample customers only record 3 yields a thumbnail.
            const QModelIndex photo = model->index(record - 1, 14);
            QVERIFY(!photo.data(Qt::DisplayRole).isValid());
            const QPixmap thumbnail = photo.data(Qt::DecorationRole).value<QPixmap>();
            QCOMPARE(!thumbnail.isNull(), record == 3);
        }
        const QPixmap thumbnail = model->index(2, 14).data(Qt::DecorationRole).value<QPixmap>();
        // The height limits the fit: 90 scaled to 22 is a factor of about 0.244, and 120 times
        // that is 29.3, so 29 wide. Fitting to the width of 40 instead would need a height of 30,
        // which is more than 22.
        QCOMPARE(thumbnail.size(), QSize(29, 22)); // 120 x 90 fitted into 40 x 22
        // With 5 records the page starts at record 1 and holds all of them.
        QCOMPARE(PageRows(*m_grid).first(), QStringLiteral("1 北京华信科技有限公司"));
        QCOMPARE(PageRows(*m_grid).size(), 5);
    }

    // The view holds only a page; the scroll bar, the wheel and the keys move the page and the current row.
    void pagesThroughALargeTable()
    {
        // The scroll bar value is the first shown row minus one, so its maximum 150 - rows puts
        // record 150 at the foot of the page. With 17 rows, for example, the maximum is 133 and
        // the first shown row is 134.
        QVERIFY(showCustomers(NumberedCustomers(150)));
        const int rows = m_grid->pageModel()->capacity();
        // At least 10 rows keep the PageDown, Up and wheel moves below clear of the table's ends.
        QVERIFY(rows >= 10);
        QCOMPARE(m_grid->pageModel()->rowCount(), rows);
        QCOMPARE(scrollBar()->maximum(), 150 - rows);

        scrollBar()->setValue(scrollBar()->maximum());
        QCOMPARE(PageRows(*m_grid).last(), QStringLiteral("150 客户150"));
        QCOMPARE(m_grid->firstShownRow(), 151 - rows);

        Key(*m_grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(m_grid->currentRow(), 1);
        QCOMPARE(m_grid->firstShownRow(), 1);
        // PageDown moves the current row by a full page, from 1 to 1 + rows, one past the last
        // shown row. The page then moves by only 1, so the new row is the last shown row and the
        // first shown row is 2.
        Key(*m_grid, Qt::Key_PageDown);
        QCOMPARE(m_grid->currentRow(), 1 + rows);
        QCOMPARE(m_grid->firstShownRow(), 2); // the page moves just enough to show the new current row
        // Record rows is still on the page (2 to 1 + rows), so the page does not move.
        Key(*m_grid, Qt::Key_Up);
        QCOMPARE(m_grid->currentRow(), rows);
        QCOMPARE(m_grid->firstShownRow(), 2);
        Key(*m_grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_grid->currentRow(), 150);
        // On the last page, record 150 is the page's last row, index rows - 1.
        QCOMPARE(m_grid->view()->currentIndex().row(), rows - 1);
        // Down on the last record leaves it where it is.
        Key(*m_grid, Qt::Key_Down);
        QCOMPARE(m_grid->currentRow(), 150);

        // One wheel notch of 120 upward at a point inside the viewport is expected to move the
        // first shown row back by 3. The last shown row then becomes 147, so record 150 lies below
        // the page.
        QWheelEvent wheel(QPointF(50, 50), m_grid->view()->viewport()->mapToGlobal(QPoint(50, 50)), {}, {0, 120},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_grid->view()->viewport(), &wheel);
        QCOMPARE(m_grid->firstShownRow(), 151 - rows - 3);
        QCOMPARE(m_grid->currentRow(), 150); // below the page now: the view marks no row
        QVERIFY(!m_grid->view()->currentIndex().isValid());
    }

    void clickingAndChoosingARow()
    {
        QVERIFY(showCustomers(NumberedCustomers(150)));
        // Value 100 makes record 101 the first shown row, so page row index 2 (the third row) is
        // record 103. Column 1 is picked only to get a point inside that row.
        scrollBar()->setValue(100);
        QTableView *view = m_grid->view();
        const QPoint third = view->visualRect(m_grid->pageModel()->index(2, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(m_grid->currentRow(), 103);

        QSignalSpy chosen(m_grid.get(), &ResultGrid::rowChosen);
        // The double click is expected to emit rowChosen exactly once, carrying the record number
        // rather than the page row.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 103);
        Key(*m_grid, Qt::Key_Down);
        // Down moves to 104, and Return chooses the current row just as the double click did.
        Key(*m_grid, Qt::Key_Return);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(1).at(0).toInt(), 104);
    }

    void currentRowAfterAReload_data()
    {
        // change says how the file is reloaded, and current is the current row expected
        // afterwards. Pointing the grid at the same file again drops the current row to 0;
        // refreshing or adding keeps 30; clearing leaves no record 30, so the current row becomes
        // 0.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("current");
        // clang-format off
        QTest::newRow("same file shown again") << "show" << 0;
        QTest::newRow("refreshed") << "refresh" << 30;
        QTest::newRow("records added") << "add" << 30;
        QTest::newRow("records behind it removed") << "clear" << 0;
        // clang-format on
    }

    void currentRowAfterAReload()
    {
        QFETCH(QString, change);
        QFETCH(int, current);
        QVERIFY(showCustomers(NumberedCustomers(40)));
        // The first shown row is kept so the refresh and add rows can show that the page did not
        // jump.
        m_grid->setCurrentRow(30);
        const int first = m_grid->firstShownRow();
        if (change == "show") {
            m_grid->setProviderFile(records::TablePath());
        } else {
            auto &store = RecordStore::instance();
            // The store is pointed at the customer table first, since AddRecord and ClearTable
            // here take no path. The grid learns of the change only through refresh.
            store.SelectTable(records::TablePath());
            if (change == "add")
                store.AddRecord(CustomerRecord({"新客户"}));
            if (change == "clear")
                store.ClearTable();
            m_grid->refresh();
        }
        QCOMPARE(m_grid->currentRow(), current);
        if (change == "refresh" || change == "add")
            QCOMPARE(m_grid->firstShownRow(), first);
        // The table model follows the file: 0 after clearing, 41 after one addition, otherwise the
        // 40 first written.
        QCOMPARE(tableModel()->rowCount(), change == "clear" ? 0 : change == "add" ? 41 : 40);
    }

    // The query result is deleted when the query window closes; the grid naming it then shows nothing, and no
    // box tells of a missing file (the scripted boxes fail the test on any box).
    void missingFileShowsAnEmptyGrid()
    {
        QVERIFY(showCustomers(SampleCustomers()));
        // The query result made here holds 2 of the sample customers, and record 2 is its last
        // row.
        records::CopyMatchingCustomers(1, QStringLiteral("bj"));
        m_grid->setProviderFile(records::QueryResultPath());
        QCOMPARE(tableModel()->rowCount(), 2);
        m_grid->setCurrentRow(2);

        records::RemoveQueryResult();
        m_grid->refresh();
        // A removed file leaves no columns as well as no rows, and grab shows the empty grid still
        // paints. providerFile keeps naming the removed path, so a later refresh looks at the same
        // file again.
        QCOMPARE(tableModel()->rowCount(), 0);
        QCOMPARE(tableModel()->columnCount(), 0);
        QCOMPARE(m_grid->currentRow(), 0);
        QVERIFY(!m_grid->grab().isNull());
        QCOMPARE(m_grid->providerFile(), records::QueryResultPath());

        // Pointing the grid at a file that never existed must not create it.
        m_grid->setProviderFile(m_program->folder.dataFile("never.edb"));
        QCOMPARE(tableModel()->rowCount(), 0);
        QVERIFY(!QFile::exists(m_program->folder.dataFile("never.edb")));
    }

    // Reading for the view and the export leaves the current table and the customer table's pointer alone.
    void readingKeepsTheStoresPositions()
    {
        // The customer table is left at record 3 and then the region table is selected. A read by
        // the grid or the export that moved either one would show in the two checks at the end.
        QVERIFY(showCustomers(NumberedCustomers(80)));
        auto &store = RecordStore::instance();
        store.SelectTable(records::TablePath());
        store.GoTo(3);
        store.OpenTable(regions::TablePath());
        store.SelectTable(regions::TablePath());

        scrollBar()->setValue(scrollBar()->maximum());
        // grab makes the view paint, so the last page's records are actually fetched before the
        // check.
        QVERIFY(!m_grid->grab().isNull());
        QCOMPARE(PageRows(*m_grid).last(), QStringLiteral("80 客户80"));
        m_program->dialogs.answer(exportPath());
        m_program->messages.answer(platform::AnswerOk);
        m_grid->exportCsv();
        QVERIFY(QFile::exists(exportPath()));

        QCOMPARE(store.CurrentTable(), regions::TablePath());
        store.SelectTable(records::TablePath());
        QCOMPARE(store.RecordNumber(), 3);
    }

    // On the main window: showing the page points the grid at the customer table, and the record panel goes on
    // browsing from the customer it showed, however far the grid was scrolled.
    void queryPageLeavesThePanelsCustomer()
    {
        // The three clicks on 按钮4 step the panel from 客户1 to 客户4. Tab index 2 is the page holding
        // the grid and index 0 the panel's page.
        std::unique_ptr<MainWindow> window(OpenMainWindowOver(m_program->folder, NumberedCustomers(50)));
        QVERIFY(window);
        RecordPanel *panel = Child<RecordPanel>(window.get(), "RecordPanel");
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(panel->findChild<QPushButton *>("按钮4"), Qt::LeftButton); // 浏览下一个
        QCOMPARE(panel->nameBox()->text(), QStringLiteral("客户4"));

        Child<TabControl>(window.get(), "选择夹1")->setCurrentIndex(2);
        ResultGrid *grid = window->resultGrid();
        QCOMPARE(grid->providerFile(), records::TablePath());
        QCOMPARE(Child<ResultGridModel>(grid, "gridTableModel")->rowCount(), 50);
        auto *scrollBar = Child<QScrollBar>(grid, "gridScrollBar");
        // Scrolling to record 50 reads far past the panel's customer; the next click must still
        // move from 客户4 to 客户5.
        scrollBar->setValue(scrollBar->maximum());
        QVERIFY(!grid->grab().isNull());
        QCOMPARE(PageRows(*grid).last(), QStringLiteral("50 客户50"));

        Child<TabControl>(window.get(), "选择夹1")->setCurrentIndex(0);
        QTest::mouseClick(panel->findChild<QPushButton *>("按钮4"), Qt::LeftButton);
        QCOMPARE(panel->nameBox()->text(), QStringLiteral("客户5"));
    }

    void exportsCsv_data()
    {
        // An empty message means no box is expected, as when the dialog is cancelled; %1 is filled
        // with the chosen path before comparing.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // %1 stands for the chosen path
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("written") << "write" << "已把5条记录导出到 %1" << true;
        QTest::newRow("dialog cancelled") << "cancel" << "" << false;
        QTest::newRow("write fails") << "fail" << "CSV文件没有写成：无法写入 %1" << false;
        QTest::newRow("empty grid") << "empty" << "表格中没有可以导出的内容。" << false;
        // clang-format on
    }

    void exportsCsv()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(bool, written);
        // cxb.edb in the data folder is never created, so the grid becomes empty. That row queues
        // no dialog answer, and the titles check below shows no dialog was asked for.
        QVERIFY(showCustomers(SampleCustomers()));
        if (how == "empty")
            m_grid->setProviderFile(m_program->folder.dataFile("cxb.edb"));
        // An older file is written first so the rows that write nothing can prove it untouched.
        const QByteArray old = "an older export";
        QVERIFY(platform::WriteWholeFile(exportPath(), old));
        if (how != "empty")
            m_program->dialogs.answer(how == "cancel" ? QString() : exportPath());
        // Held in an optional so only the fail row creates it; it then lives until the function
        // returns, across the export.
        std::optional<FailedWrites> failing;
        if (how == "fail")
            failing.emplace();
        if (!message.isEmpty())
            m_program->messages.answer(platform::AnswerOk);

        const QPoint at(40, 40);
        // The right-button event is sent straight to the viewport at (40, 40). The menu is
        // expected to hold three actions, with the CSV export first.
        QContextMenuEvent rightButton(QContextMenuEvent::Mouse, at, m_grid->view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_grid->view()->viewport(), &rightButton);
        QVERIFY(menu()->isVisible());
        QCOMPARE(menu()->actions().size(), 3);
        QCOMPARE(menu()->actions().first()->text(), QStringLiteral("导出为CSV文件…"));
        menu()->actions().first()->trigger();

        // The dialog is asked for with this title and filter on every row except the empty grid,
        // which is refused before any file is chosen.
        QCOMPARE(m_program->dialogs.titles, how == "empty" ? QStringList() : QStringList{"导出为CSV文件"});
        QCOMPARE(m_program->dialogs.filters, how == "empty" ? QStringList() : QStringList{"CSV文件(*.csv)"});
        const QList<ShownMessage> &shown = m_program->messages.shown;
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(shown[0].text, message.arg(exportPath()));
        QFile file(exportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        if (!written) {
            QCOMPARE(content, old);
            return;
        }
        // The file starts with the UTF-8 byte order mark and ends each record with CRLF. The
        // heading has the 14 field titles and no photo column. A field holding quotes is wrapped
        // with the quotes doubled, and the remark's line break stays inside quotes instead of
        // being joined as the display does.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "客户名称,客户地址,联系人,联系电话,联系人手机,公司电话1,公司电话2,公司传真,网页,电子邮件,所属地区,"
            "邮政编码,拼音简码,备注\r\n"
            "北京华信科技有限公司,北京市海淀区中关村大街1号,张三,010-62345678,13900000001,,,,www.hx.com.cn,"
            "hx@hx.com,北京,100080,bjhxkjyxgs,\r\n"
            "上海长城贸易公司,上海市浦东新区世纪大道8号,李四,021-55556666,,,,,,,上海,200120,shccmygs,"
            "\"合同写明\"\"月结\"\"\"\r\n"
            "重庆银行股份有限公司,重庆市渝中区,王五,023-66667777,,,,,,,重庆,400010,cqyhgfyxgs,\r\n"
            "新北京商贸,天津市和平区解放路,赵六,022-77778888,,,,,,,天津,300040,xbjsm,\"老客户,\n每月结算\"\r\n"
            "杭州西湖食品厂,浙江省杭州市,钱七,0571-88889999,,,,,,,浙江,310000,hzxhspc,\r\n";
        QCOMPARE(content, expected);
    }

    // A target inside the data folder or the staging folder, or a file of the program's own kind, is refused
    // before anything is written: the export must never replace a table with CSV text.
    void refusesTheProgramsOwnFiles_data()
    {
        // Each target is relative to the run directory: bak/../data reaches the data folder by
        // another spelling, and link.csv is made into a symbolic link to the customer table.
        QTest::addColumn<QString>("target"); // below the program folder; "<program>" for the running program
        QTest::newRow("customer table") << "data/khb.edb";
        QTest::newRow("user table") << "data/yhb.edb";
        QTest::newRow("region table") << "data/qyb.edb";
        QTest::newRow("photo companion") << "data/khb.edt";
        QTest::newRow("a new file in the data folder") << "data/导出.csv";
        QTest::newRow("the data folder reached through bak/..") << "bak/../data/khb.edb";
        QTest::newRow("the staging folder") << "bak/导出.csv";
        QTest::newRow("a link to the customer table") << "link.csv";
        QTest::newRow("the settings file") << "tallyfern.ini";
        QTest::newRow("the running marker") << "Hostrevin.lock";
        QTest::newRow("a print template elsewhere") << "templates/dadyk.grd";
        QTest::newRow("the program itself") << "<program>";
    }

    void refusesTheProgramsOwnFiles()
    {
        QFETCH(QString, target);
        QVERIFY(showCustomers(SampleCustomers()));
        const QString run = m_program->folder.runDirectory();
        // bak and templates are created, and the four named files are filled with "kept", so every
        // target that should exist does before the export tries it.
        QVERIFY(QDir().mkpath(run + "bak") && QDir().mkpath(run + "templates"));
        QVERIFY(QFile::link(records::TablePath(), run + "link.csv"));
        for (const char *file : {"tallyfern.ini", "Hostrevin.lock", "templates/dadyk.grd", "bak/导出.csv"})
            QVERIFY(WriteFileBytes(run + file, "kept"));
        // The program row uses the running test executable's own path.
        const QString path = target == "<program>" ? QCoreApplication::applicationFilePath() : run + target;
        const QByteArray before = FileContent(path);
        const QByteArray table = FileContent(records::TablePath());
        m_program->dialogs.answer(path);
        m_program->messages.answer(platform::AnswerOk);

        m_grid->exportCsv();

        const QList<ShownMessage> &shown = m_program->messages.shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("不能导出到 %1：数据文件夹、暂存文件夹bak和程序自己的文件（数据表、配置、"
                                "模板、程序本身）都不能用来保存导出的文件，请另选位置。")
                     .arg(path));
        QCOMPARE(shown[0].flags, platform::MbOk | platform::MbWarning);
        // After the refusal the target, the customer table and the stored records are all
        // unchanged, and no new file appears in the data folder.
        QCOMPARE(FileContent(path), before);
        QCOMPARE(FileContent(records::TablePath()), table);
        QVERIFY(!QFile::exists(run + "data/导出.csv"));
        QCOMPARE(StoredCustomers().size(), SampleCustomers().size());
    }

    // Texts that a spreadsheet would run as formulas reach the file with an apostrophe before them; the same
    // characters inside a text change nothing.
    void neutralisesFormulaCells()
    {
        // Nine fields, so five empty ones follow in the 14 columns. A text starting with =, +, -,
        // @, a tab or a carriage return gets an apostrophe. a=b-c is left alone because only the
        // first character counts, and a text already starting with an apostrophe is not given
        // another.
        QVERIFY(showCustomers({CustomerRecord({"=HYPERLINK(\"http://x.cn\",\"点我\")", "+86 571", "-王五", "@SUM(A1)",
                                               "\t1", "\r2", "=cmd|' /C calc'!A0", "a=b-c", "'已有撇号"})}));
        m_program->dialogs.answer(exportPath());
        m_program->messages.answer(platform::AnswerOk);
        m_grid->exportCsv();
        const QList<QByteArray> lines = FileContent(exportPath()).split('\n');
        QCOMPARE(lines.size(), 3); // heading, record, the empty end
        // The apostrophe goes inside the quotes when a field needs quoting for its quotes or its
        // carriage return. A field holding a tab is not quoted, and \r2 adds no line, since the
        // split is on \n only.
        QCOMPARE(lines[1] + '\n',
                 QByteArray("\"'=HYPERLINK(\"\"http://x.cn\"\",\"\"点我\"\")\",'+86 571,'-王五,'@SUM(A1),'\t1,\"'\r2\","
                            "'=cmd|' /C calc'!A0,a=b-c,'已有撇号,,,,,\r\n"));
    }

    // The export writes what the table holds when it is chosen, and counts what it wrote, also when the grid
    // was not told of a change under it.
    void countsTheRecordsItWrote()
    {
        QVERIFY(showCustomers(SampleCustomers()));
        auto &store = RecordStore::instance();
        store.SelectTable(records::TablePath());
        // The table is emptied and one record is added without refresh, so the grid's model still
        // holds 5 rows. The message and the file must still say 1: a heading line and one record
        // line, two CRLF in all.
        store.ClearTable();
        AddRecords(records::TablePath(), {CustomerRecord({"新客户"})});
        m_program->dialogs.answer(exportPath());
        m_program->messages.answer(platform::AnswerOk);
        m_grid->exportCsv();
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("已把1条记录导出到 %1").arg(exportPath()));
        QCOMPARE(FileContent(exportPath()).count("\r\n"), 2);
    }

    // The Excel and card exports of the grid's pop-up menu: written (the sheet read back in the import tests),
    // refused onto the program's own files, or failed with the old file left as it was.
    void exportsExcelAndCards_data()
    {
        // action is the object name of the menu action to trigger; how is write, own (a refused
        // target) or fail.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // %1 stands for the chosen path
        // clang-format off
        QTest::newRow("Excel written") << "exportXlsx" << "write" << "已把5条记录导出到 %1";
        QTest::newRow("Excel onto the customer table") << "exportXlsx" << "own"
            << "不能导出到 %1：数据文件夹、暂存文件夹bak和程序自己的文件（数据表、配置、模板、程序本身）"
               "都不能用来保存导出的文件，请另选位置。";
        QTest::newRow("Excel write fails") << "exportXlsx" << "fail" << "Excel文件没有写成：无法写入 %1";
        QTest::newRow("cards written") << "exportVCard" << "write" << "已把5位客户导出为名片 %1";
        QTest::newRow("cards into the data folder") << "exportVCard" << "own"
            << "不能导出到 %1：数据文件夹、暂存文件夹bak和程序自己的文件（数据表、配置、模板、程序本身）"
               "都不能用来保存导出的文件，请另选位置。";
        QTest::newRow("cards write fails") << "exportVCard" << "fail" << "名片文件没有写成：无法写入 %1";
        // clang-format on
    }
    void exportsExcelAndCards()
    {
        QFETCH(QString, action);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QVERIFY(showCustomers(SampleCustomers()));
        // The Excel own row targets the customer table itself, and the card row a new file in the
        // data folder. The others use 导出 in the run directory, with no extension.
        const QString path =
            how == "own" ? (action == "exportXlsx" ? records::TablePath() : m_program->folder.dataFile("名片.vcf"))
                         : m_program->folder.runDirectory() + "导出";
        const QByteArray tableBefore = FileContent(records::TablePath());
        if (how == "fail")
            QVERIFY(platform::WriteWholeFile(path, "an older export"));
        m_program->dialogs.answer(path);
        m_program->messages.answer(platform::AnswerOk);
        std::optional<FailedWrites> failing;
        // The failing writes are given the name 导出, and the older file written just before is
        // expected to survive them.
        if (how == "fail")
            failing.emplace(QStringList{"导出"});
        Child<QAction>(menu(), action.toUtf8().constData())->trigger();

        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, message.arg(path));
        QCOMPARE(FileContent(records::TablePath()), tableBefore);
        // The file exists afterwards except for the refused card file in the data folder, which is
        // never created; the customer table exists before and after.
        QCOMPARE(QFile::exists(path), how != "own" || action == "exportXlsx");
        if (how == "fail")
            QCOMPARE(FileContent(path), QByteArray("an older export"));
        if (how == "write" && action == "exportXlsx")
            QVERIFY(FileContent(path).startsWith("PK\x03\x04"));
        if (how == "write" && action == "exportVCard")
            QCOMPARE(FileContent(path).count("BEGIN:VCARD\r\nVERSION:4.0\r\n"), 5);
    }

    // "导出当前客户为名片…" of the main window writes the card of the customer the record panel shows, photo
    // included; with no customer shown it says so and asks for no file.
    void exportsThePanelsCustomerAsACard()
    {
        std::unique_ptr<MainWindow> window(OpenMainWindowOver(m_program->folder, SampleCustomers()));
        QVERIFY(window);
        auto *exportCard = Child<QAction>(window.get(), "导出当前客户为名片…");
        // Right after the window opens, the panel shows no customer. Only a message answer is
        // queued, because this case asks for no file.
        m_program->messages.answer(platform::AnswerOk);
        exportCard->trigger();
        QCOMPARE(m_program->messages.shown.last().text, QStringLiteral("没有可以导出的客户。"));

        RecordPanel *panel = Child<RecordPanel>(window.get(), "RecordPanel");
        // Two clicks from the first customer reach the third sample, index 2, which is the one
        // whose card is then compared byte for byte.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(panel->findChild<QPushButton *>("按钮4"), Qt::LeftButton); // 浏览下一个
        QCOMPARE(panel->nameBox()->text(), QStringLiteral("重庆银行股份有限公司"));
        const QString path = m_program->folder.runDirectory() + "客户.vcf";
        m_program->dialogs.answer(path);
        m_program->messages.answer(platform::AnswerOk);
        exportCard->trigger();
        QCOMPARE(m_program->messages.shown.last().text, QStringLiteral("已把1位客户导出为名片 %1").arg(path));
        QCOMPARE(FileContent(path), records::CustomerAsVCard(SampleCustomers().at(2)));
        QVERIFY(FileContent(path).contains("ORG:重庆银行股份有限公司\r\nTEL;TYPE=voice:023-66667777\r\n"));
        QVERIFY(FileContent(path).contains("PHOTO:data:image/jpeg;base64,/9j/"));
    }
};

// Creates the application object and runs every private slot as a test; the moc output is included
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(ResultGridTest)
#include "ResultGridTest.moc"
