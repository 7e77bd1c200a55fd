// The query window over the main window's result grid: opened from the page "浏览查询" beside the grid with the
// caret in the search text, queries by initials, full pinyin, mixed and Chinese text on several fields,
// polyphonic names, no match, the photo field, field names that are none, queries in a row, the line that says
// what was found, where the window goes, and the result files that live only as long as the window, after which
// the grid shows the customer table again.
#include "records/query/QueryWindow.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "records/CustomerFixture.h"
#include "records/model/CustomerTable.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridModel.h"
#include "records/query/ResultGridPage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// The customers of the sample at the record numbers, e.g. "1 4".
QList<RecordValues> SampleRecords(const QString &numbers)
{
    QList<RecordValues> records;
    for (const QString &n : numbers.split(' ', Qt::SkipEmptyParts))
        records << SampleCustomers().at(n.toInt() - 1);
    return records;
}

QStringList GridNames(const ResultGrid &grid)
{
    const ResultGridModel *model = Child<ResultGridModel>(&grid, "gridTableModel");
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// A clock that runs fast while it lives: each reading is 100 ms after the one before, so that a query over a few
// thousand customers runs long enough to show its progress.
class RunningClock {
public:
    RunningClock()
    {
        platform::SetClock([now = std::make_shared<QDateTime>(QDateTime(QDate(2024, 3, 1), QTime(9, 0)))] {
            *now = now->addMSecs(100);
            return *now;
        });
    }
    ~RunningClock() { platform::SetClock({}); }
};

// The sample's customers followed by enough others, none of which matches "bj" or "shcc".
QList<RecordValues> ManyCustomers()
{
    QList<RecordValues> customers = SampleCustomers();
    for (int n = 1; n <= 4000; ++n)
        customers << CustomerRecord({QStringLiteral("填充客户%1").arg(n)});
    return customers;
}

} // namespace

class QueryWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<MainWindow> m_window;

    ResultGrid *grid() const { return m_window->resultGrid(); }
    QString resultPath() const { return m_program->folder.dataFile("cxb.edb"); }
    bool resultFilesExist() const
    {
        return QFile::exists(resultPath()) || QFile::exists(m_program->folder.dataFile("cxb.edt"));
    }

    // What the operator does in the window: the field box retyped, the text typed, "查　询" pressed.
    static void query(QueryWindow *window, const QString &field, const QString &text)
    {
        auto *fieldBox = window->findChild<QComboBox *>("组合框1");
        QTest::keyClick(fieldBox->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(fieldBox->lineEdit(), Qt::Key_Delete);
        TypeText(fieldBox->lineEdit(), field);
        auto *textBox = window->findChild<QLineEdit *>("编辑框1");
        textBox->clear();
        TypeText(textBox, text);
        QTest::mouseClick(window->findChild<QPushButton *>("超级按钮1"), Qt::LeftButton);
    }

    // The main window anew, in a new program folder, over the sample's customers and four thousand more.
    bool reopenOverManyCustomers()
    {
        m_window.reset();
        m_program.reset();
        m_program = std::make_unique<ProgramTestFixture>();
        m_window.reset(OpenMainWindowOver(m_program->folder, ManyCustomers()));
        if (!m_window)
            return false;
        Child<TabControl>(m_window.get(), "选择夹1")->setCurrentIndex(2);
        return true;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        m_window.reset(OpenMainWindowOver(m_program->folder, SampleCustomers()));
        QVERIFY(m_window);
        Child<TabControl>(m_window.get(), "选择夹1")->setCurrentIndex(2);
    }

    void cleanup()
    {
        m_window.reset();
        CloseAllWindows();
        QVERIFY2(m_program->allScriptedAnswersUsed(), "an answer was queued for a box that never came");
        m_program.reset();
    }

    // "查　询" on the page opens the window over the customer table's field names, above the main window
    // without blocking it: a row of the result opens in the add-record window while the query window stays.
    void openedFromThePage()
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>("超级按钮3"), Qt::LeftButton);
        auto *window = m_window->findChild<QueryWindow *>();
        QVERIFY(window && window->isVisible());
        // What the operator types first is the search text, and Enter runs the query.
        QTRY_COMPARE(QApplication::focusWidget(), Child<QLineEdit>(window, "编辑框1"));
        TypeText(QApplication::focusWidget(), QStringLiteral("xh\n"));
        QCOMPARE(GridNames(*grid()), QStringList{"杭州西湖食品厂"});
        QCOMPARE(Child<QLabel>(window, "结果标签")->text(), QStringLiteral("找到 1 位客户"));
        Child<QLineEdit>(window, "编辑框1")->clear();
        QVERIFY(!window->isModal() && !QApplication::activeModalWidget());
        QVERIFY(window->isWindow());
        QCOMPARE(window->size(), QSize(455, 190));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint); // the skin's frame
        QStringList controls;
        for (const char *name : {"透明标签1", "组合框1", "编辑框1", "超级按钮1", "超级按钮2", "按钮1"}) {
            auto *control = window->findChild<QWidget *>(name);
            const QRect r = control->geometry();
            QString text;
            if (auto *label = qobject_cast<QLabel *>(control))
                text = label->text();
            if (auto *button = qobject_cast<QPushButton *>(control))
                text = button->text();
            controls << QStringLiteral("%1 %2,%3,%4,%5 %6")
                            .arg(name)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height())
                            .arg(text);
        }
        const QStringList expected = {
            "透明标签1 54,37,88,32 查询项目", "组合框1 136,37,224,20 ",       "编辑框1 137,77,216,27 ",
            "超级按钮1 360,77,78,32 查　询",  "超级按钮2 64,120,80,31 打 印", "按钮1 296,120,80,31 退 出",
        };
        QCOMPARE(controls, expected);
        auto *fieldBox = window->findChild<QComboBox *>("组合框1");
        QCOMPARE(ItemTexts(fieldBox), records::FieldTitles() + QStringList{"相片"});
        QCOMPARE(fieldBox->currentText(), QStringLiteral("客户名称"));

        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QCOMPARE(GridNames(*grid()), QStringList({"北京华信科技有限公司", "新北京商贸"}));
        QString shown;
        WhenModal(m_window.get(), [&](QWidget *dialog) {
            if (auto *line = dialog->findChild<QLineEdit *>("编辑框1"))
                shown = line->text();
            dialog->close();
        });
        QTableView *view = grid()->view();
        const QPoint second = view->visualRect(grid()->pageModel()->index(1, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(shown, QStringLiteral("新北京商贸"));
        QVERIFY(window->isVisible());

        QTest::mouseClick(m_window->findChild<QPushButton *>("超级按钮3"), Qt::LeftButton);
        QCOMPARE(m_window->findChildren<QueryWindow *>().size(), 1);
        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton); // 退 出
        QTRY_VERIFY(!m_window->findChild<QueryWindow *>());
        QVERIFY(!resultFilesExist());
        // The grid shows every customer again, not an empty table that looks as if there were none.
        QCOMPARE(grid()->providerFile(), records::TablePath());
        QCOMPARE(GridNames(*grid()).size(), SampleCustomers().size());
    }

    // Below, above, right of or left of the grid, whichever covers least of it within the screen.
    void placedBesideTheGrid_data()
    {
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room below") << QRect(240, 120, 593, 408) << QRect(0, 0, 1280, 1024) << QPoint(309, 528);
        // On 1024 x 768 only the screen's bottom edge is left: the window covers a strip of the last rows.
        QTest::newRow("bottom of a small screen")
            << QRect(240, 180, 593, 408) << QRect(0, 0, 1024, 768) << QPoint(309, 578);
        QTest::newRow("room above only") << QRect(240, 500, 593, 268) << QRect(0, 0, 1024, 768) << QPoint(309, 310);
        QTest::newRow("room to the right only") << QRect(0, 0, 500, 768) << QRect(0, 0, 1024, 768) << QPoint(500, 288);
    }

    void placedBesideTheGrid()
    {
        QFETCH(QRect, grid);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QPoint at = PlaceBeside(grid, QSize(455, 190), screen);
        QCOMPARE(at, expected);
        QVERIFY(screen.contains(QRect(at, QSize(455, 190))));
    }

    // Opened from the page it takes the place that covers least of the grid; where the operator moves it, it
    // opens again for the rest of the run.
    void keepsWhereTheOperatorMovedIt()
    {
        QueryWindow *window = OpenQueryWindow(grid());
        const QRect gridArea(grid()->mapToGlobal(QPoint()), grid()->size());
        QCOMPARE(window->pos(), PlaceBeside(gridArea, window->size(), grid()->screen()->availableGeometry()));
        const QPoint moved = grid()->screen()->availableGeometry().topLeft() + QPoint(7, 9);
        window->move(moved);
        QTest::mouseClick(Child<QPushButton>(window, "按钮1"), Qt::LeftButton);
        QTRY_VERIFY(!m_window->findChild<QueryWindow *>());
        window = OpenQueryWindow(grid());
        QCOMPARE(window->pos(), moved);
    }

    void closesWithTheMainWindow()
    {
        QueryWindow *window = OpenQueryWindow(grid());
        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QVERIFY(QFile::exists(resultPath()));
        m_window.reset();
        QVERIFY(!resultFilesExist());
    }

    void query_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("records"); // record numbers of the customers copied, in record order
        QTest::addColumn<bool>("copied");     // whether a result table was written at all

        // clang-format off
        QTest::newRow("initials") << "客户名称" << "bj" << "1 4" << true;
        QTest::newRow("initials in capitals") << "客户名称" << "BJ" << "1 4" << true;
        QTest::newRow("full pinyin") << "客户名称" << "beijing" << "1 4" << true;
        QTest::newRow("pinyin and initials") << "客户名称" << "bjing" << "1 4" << true;
        QTest::newRow("pinyin and characters") << "客户名称" << "bei京" << "1 4" << true;
        QTest::newRow("characters") << "客户名称" << "北京" << "1 4" << true;
        QTest::newRow("a longer run") << "客户名称" << "bjhx" << "1" << true;
        QTest::newRow("重 read chong") << "客户名称" << "cq" << "3" << true;
        QTest::newRow("重 read zhong") << "客户名称" << "zhongqing" << "3" << true;
        QTest::newRow("长 read chang") << "客户名称" << "cc" << "2" << true;
        QTest::newRow("长 read zhang") << "客户名称" << "zc" << "2" << true;
        QTest::newRow("行 read hang") << "客户名称" << "yh" << "3" << true;
        QTest::newRow("行 read xing") << "客户名称" << "yinxing" << "3" << true;
        QTest::newRow("address") << "客户地址" << "hpq" << "4" << true;
        QTest::newRow("contact") << "联系人" << "zhangsan" << "1" << true;
        QTest::newRow("telephone digits") << "联系电话" << "0571" << "5" << true;
        QTest::newRow("region") << "所属地区" << "zj" << "5" << true;
        QTest::newRow("remarks over two lines") << "备注" << "myjs" << "4" << true;
        QTest::newRow("empty text matches all") << "客户名称" << "" << "1 2 3 4 5" << true;
        QTest::newRow("no match") << "客户名称" << "xyz" << "" << true;
        QTest::newRow("photo field") << "相片" << "a" << "" << true;
        QTest::newRow("free-typed field") << "名称" << "bj" << "" << false;
        QTest::newRow("empty field") << "" << "bj" << "" << false;
        QTest::newRow("field name with a space") << "客户名称 " << "bj" << "" << false;
        // clang-format on
    }

    void query()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, records);
        QFETCH(bool, copied);
        auto *window = new QueryWindow(grid());
        window->show();
        query(window, field, text);

        QCOMPARE(grid()->providerFile(), resultPath());
        QCOMPARE(QFile::exists(resultPath()), copied);
        const QList<RecordValues> expected = SampleRecords(records);
        if (copied)
            QCOMPARE(StoredRecords(resultPath()), expected);
        QStringList names;
        for (const RecordValues &r : expected)
            names << r.at(0).toString();
        QCOMPARE(GridNames(*grid()), names);
        const QString found = !copied              ? QStringLiteral("请从列表中选择查询项目")
                              : expected.isEmpty() ? QStringLiteral("没有找到符合条件的客户")
                                                   : QStringLiteral("找到 %1 位客户").arg(expected.size());
        QCOMPARE(Child<QLabel>(window, "结果标签")->text(), found);
        delete window;
    }

    // A long query shows how far it got and "取消" in the place of "打 印" and "退 出"; cancelling leaves the previous
    // result in the file and in the grid, and the window as it was.
    void cancellingALongQueryKeepsThePreviousResult()
    {
        QVERIFY(reopenOverManyCustomers());
        auto *window = new QueryWindow(grid());
        window->show();
        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        const QList<RecordValues> before = StoredRecords(resultPath());
        QCOMPARE(before, SampleRecords("1 4"));

        QString seen;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *cancel = window->findChild<QPushButton *>("取消按钮");
            if (!cancel->isVisible() || !seen.isEmpty())
                return;
            const auto *bar = window->findChild<QProgressBar *>("进度条1");
            seen = QStringLiteral("%1 of %2, %3").arg(int(bar->value() > 0)).arg(bar->maximum()).arg(cancel->text());
            seen += window->findChild<QPushButton *>("按钮1")->isVisible() ? " 退出 shown" : "";
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        watch.start(0);
        {
            const RunningClock clock;
            query(window, QStringLiteral("客户名称"), QStringLiteral("shcc"));
        }
        watch.stop();
        QCOMPARE(seen, QStringLiteral("1 of 4005, 取消"));
        QCOMPARE(StoredRecords(resultPath()), before);
        QCOMPARE(grid()->providerFile(), resultPath());
        QCOMPARE(GridNames(*grid()), QStringList({"北京华信科技有限公司", "新北京商贸"}));
        QVERIFY(window->findChild<QProgressBar *>("进度条1")->isHidden());
        QVERIFY(window->findChild<QPushButton *>("取消按钮")->isHidden());
        QVERIFY(window->findChild<QPushButton *>("按钮1")->isVisible());
        QVERIFY(window->findChild<QPushButton *>("超级按钮2")->isVisible());
        QVERIFY(window->findChild<QPushButton *>("超级按钮1")->isEnabled());

        query(window, QStringLiteral("客户名称"), QStringLiteral("shcc"));
        QCOMPARE(GridNames(*grid()), QStringList({"上海长城贸易公司"}));
        delete window;
    }

    // While a long query runs, the windows take no other input: Escape and closing do not end the window under it.
    void aLongQueryTakesNoOtherInput()
    {
        QVERIFY(reopenOverManyCustomers());
        auto *window = new QueryWindow(grid());
        window->show();
        bool tried = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (tried || !window->findChild<QPushButton *>("取消按钮")->isVisible())
                return;
            tried = true;
            QTest::keyClick(window, Qt::Key_Escape);
            window->close();
        });
        watch.start(0);
        {
            const RunningClock clock;
            query(window, QStringLiteral("客户名称"), QStringLiteral("shcc"));
        }
        watch.stop();
        QVERIFY(tried);
        QVERIFY(window->isVisible());
        QCOMPARE(GridNames(*grid()), QStringList({"上海长城贸易公司"}));
        window->close();
        QTRY_VERIFY(!m_window->findChild<QueryWindow *>());
    }

    // Each query replaces the result; a field that is no field name leaves the previous result of the same
    // window; Enter in the text box queries like "查　询"; "打 印" only asks for printing; a result left behind
    // by an earlier run goes when the window opens, and the window's own when it closes.
    void resultLivesWithTheWindow()
    {
        QVERIFY(platform::WriteWholeFile(resultPath(), "left behind"));
        auto *window = new QueryWindow(grid());
        window->show();
        QVERIFY(!resultFilesExist());

        TypeText(window->findChild<QLineEdit *>("编辑框1"), QStringLiteral("bj\n"));
        QCOMPARE(GridNames(*grid()).size(), 2);

        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QCOMPARE(GridNames(*grid()).size(), 2);
        QVERIFY(QFile::exists(resultPath()) && QFile::exists(m_program->folder.dataFile("cxb.edt")));
        query(window, QStringLiteral("联系人"), QStringLiteral("ls"));
        QCOMPARE(GridNames(*grid()), QStringList{"上海长城贸易公司"});
        query(window, QStringLiteral("姓名"), QStringLiteral("zs"));
        QCOMPARE(GridNames(*grid()), QStringList{"上海长城贸易公司"});
        QCOMPARE(StoredRecords(resultPath()), SampleRecords("2"));

        QSignalSpy print(window, &QueryWindow::printRequested);
        QTest::mouseClick(window->findChild<QPushButton *>("超级按钮2"), Qt::LeftButton);
        QCOMPARE(print.size(), 1);

        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
        QTRY_VERIFY(!resultFilesExist());
        QVERIFY(!RecordStore::instance().IsOpen(resultPath()));
        QCOMPARE(GridNames(*grid()).size(), SampleCustomers().size());
        QCOMPARE(StoredRecords(records::TablePath()), SampleCustomers());
    }
};

QTEST_MAIN(QueryWindowTest)
#include "QueryWindowTest.moc"
