// The query window over the main window's result grid: opened from the page "浏览查询" beside the grid,
// queries by initials, full pinyin, mixed and Chinese text on several fields, polyphonic names, no match, the
// photo field, field names that are none, queries in a row, and the result files that live only as long as the
// window.
#include "records/QueryWindow.h"
#include "CustomerFixture.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/system/ProgramServices.h"
#include "platform/store/RecordStore.h"
#include "records/CustomerQuery.h"
#include "records/CustomerTable.h"
#include "records/ResultGrid.h"
#include "records/ResultGridModel.h"
#include "records/ResultGridPage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    // Numbers are 1-based and split on spaces, skipping empties. An empty string gives no records,
    // as the no-match rows need.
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

} // namespace

class QueryWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    // Held alone here, so reset destroys the main window. closesWithTheMainWindow relies on this.
    std::unique_ptr<MainWindow> m_window;

    ResultGrid *grid() const { return m_window->resultGrid(); }
    QString resultPath() const { return m_program->folder.dataFile("cxb.edb"); }
    bool resultFilesExist() const
    {
        // Either file left behind counts: the result table cxb.edb or its cxb.edt.
        return QFile::exists(resultPath()) || QFile::exists(m_program->folder.dataFile("cxb.edt"));
    }

    // What the operator does in the window: the field box retyped, the text typed, "查　询" pressed.
    static void query(QueryWindow *window, const QString &field, const QString &text)
    {
        auto *fieldBox = window->findChild<QComboBox *>("组合框1");
        // Ctrl+A and Delete empty the editable combo's text, so the field name becomes exactly the
        // typed text, and an empty field name stays empty.
        QTest::keyClick(fieldBox->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(fieldBox->lineEdit(), Qt::Key_Delete);
        TypeText(fieldBox->lineEdit(), field);
        auto *textBox = window->findChild<QLineEdit *>("编辑框1");
        textBox->clear();
        TypeText(textBox, text);
        // 超级按钮1 runs the query.
        QTest::mouseClick(window->findChild<QPushButton *>("超级按钮1"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        m_window.reset(OpenMainWindowOver(m_program->folder, SampleCustomers()));
        QVERIFY(m_window);
        // Each test starts on tab 2, the page beside the grid that holds 超级按钮3.
        Child<TabControl>(m_window.get(), "选择夹1")->setCurrentIndex(2);
    }

    void cleanup()
    {
        // The main window goes first, then any other windows. The scripted answers are checked
        // before the program fixture is destroyed.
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
        QVERIFY(!window->isModal() && !QApplication::activeModalWidget());
        QVERIFY(window->isWindow());
        QCOMPARE(window->size(), QSize(455, 190));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint); // the skin's frame
        QStringList controls;
        // Records the name, geometry and caption of six controls, then compares them with the
        // fixed layout below.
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
        // The field box offers every field title of the customer table plus 相片.
        QCOMPARE(ItemTexts(fieldBox), records::FieldTitles() + QStringList{"相片"});
        QCOMPARE(fieldBox->currentText(), QStringLiteral("客户名称"));

        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QCOMPARE(GridNames(*grid()), QStringList({"北京华信科技有限公司", "新北京商贸"}));
        QString shown;
        // Registered before the double-click, so the timer reads the name box of the dialog that
        // opens and then closes it. If no modal opens, shown stays empty.
        WhenModal(m_window.get(), [&](QWidget *dialog) {
            if (auto *line = dialog->findChild<QLineEdit *>("编辑框1"))
                shown = line->text();
            dialog->close();
        });
        QTableView *view = grid()->view();
        // The centre of row 1, which holds 新北京商贸 after the bj query.
        const QPoint second = view->visualRect(grid()->pageModel()->index(1, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(shown, QStringLiteral("新北京商贸"));
        QVERIFY(window->isVisible());

        QTest::mouseClick(m_window->findChild<QPushButton *>("超级按钮3"), Qt::LeftButton);
        // Pressing the page button again still leaves exactly one query window.
        QCOMPARE(m_window->findChildren<QueryWindow *>().size(), 1);
        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton); // 退 出
        QTRY_VERIFY(!m_window->findChild<QueryWindow *>());
        // After exit, the grid still points at the result path, but the files are gone and the
        // model has no rows.
        QCOMPARE(grid()->providerFile(), resultPath());
        QVERIFY(!resultFilesExist());
        QCOMPARE(Child<ResultGridModel>(grid(), "gridTableModel")->rowCount(), 0);
    }

    void closesWithTheMainWindow()
    {
        // Opened through OpenQueryWindow rather than through the page button.
        QueryWindow *window = OpenQueryWindow(grid());
        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QVERIFY(QFile::exists(resultPath()));
        // Destroying the main window must also remove the query's result files.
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
        // Capitals match like lower case.
        QTest::newRow("initials in capitals") << "客户名称" << "BJ" << "1 4" << true;
        QTest::newRow("full pinyin") << "客户名称" << "beijing" << "1 4" << true;
        QTest::newRow("pinyin and initials") << "客户名称" << "bjing" << "1 4" << true;
        QTest::newRow("pinyin and characters") << "客户名称" << "bei京" << "1 4" << true;
        QTest::newRow("characters") << "客户名称" << "北京" << "1 4" << true;
        QTest::newRow("a longer run") << "客户名称" << "bjhx" << "1" << true;
        // Polyphonic names must match under either reading.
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
        // Empty text matches every customer.
        QTest::newRow("empty text matches all") << "客户名称" << "" << "1 2 3 4 5" << true;
        QTest::newRow("no match") << "客户名称" << "xyz" << "" << true;
        // The photo field writes a result table, but no rows.
        QTest::newRow("photo field") << "相片" << "a" << "" << true;
        // A field text that is not exactly a field title writes no result table at all. This
        // includes a partial name, an empty name and a trailing space.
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
        // Created over the grid and deleted at the end of each row, so the rows do not share a
        // window.
        auto *window = new QueryWindow(grid());
        window->show();
        query(window, field, text);

        QCOMPARE(grid()->providerFile(), resultPath());
        QCOMPARE(QFile::exists(resultPath()), copied);
        const QList<RecordValues> expected = SampleRecords(records);
        // The stored records are compared only when a table was written.
        if (copied)
            QCOMPARE(StoredRecords(resultPath()), expected);
        QStringList names;
        for (const RecordValues &r : expected)
            names << r.at(0).toString();
        QCOMPARE(GridNames(*grid()), names);
        delete window;
    }

    // Each query replaces the result; a field that is no field name leaves the previous result of the same
    // window; Enter in the text box queries nothing; "打 印" only asks for printing; a result left behind by an
    // earlier run goes when the window opens, and the window's own when it closes.
    void resultLivesWithTheWindow()
    {
        // A stale result file is written before the window opens, and must be gone right after it
        // shows.
        QVERIFY(platform::WriteWholeFile(resultPath(), "left behind"));
        auto *window = new QueryWindow(grid());
        window->show();
        QVERIFY(!resultFilesExist());

        // Enter in the text box must not run a query.
        TypeText(window->findChild<QLineEdit *>("编辑框1"), QStringLiteral("bj\n"));
        QVERIFY(!resultFilesExist());

        query(window, QStringLiteral("客户名称"), QStringLiteral("bj"));
        QCOMPARE(GridNames(*grid()).size(), 2);
        QVERIFY(QFile::exists(resultPath()) && QFile::exists(m_program->folder.dataFile("cxb.edt")));
        query(window, QStringLiteral("联系人"), QStringLiteral("ls"));
        QCOMPARE(GridNames(*grid()), QStringList{"上海长城贸易公司"});
        // 姓名 is no field title, so the result of 联系人 "ls" stays in the grid and in the file.
        query(window, QStringLiteral("姓名"), QStringLiteral("zs"));
        QCOMPARE(GridNames(*grid()), QStringList{"上海长城贸易公司"});
        QCOMPARE(StoredRecords(resultPath()), SampleRecords("2"));

        // Pressing 打 印 only emits printRequested, exactly once.
        QSignalSpy print(window, &QueryWindow::printRequested);
        QTest::mouseClick(window->findChild<QPushButton *>("超级按钮2"), Qt::LeftButton);
        QCOMPARE(print.size(), 1);

        QTest::mouseClick(window->findChild<QPushButton *>("按钮1"), Qt::LeftButton);
        // QTRY_VERIFY waits because the files are not yet gone when the exit click returns.
        QTRY_VERIFY(!resultFilesExist());
        QVERIFY(!RecordStore::instance().IsOpen(resultPath()));
        QCOMPARE(Child<ResultGridModel>(grid(), "gridTableModel")->rowCount(), 0);
        // The customer table itself is left unchanged.
        QCOMPARE(StoredRecords(records::TablePath()), SampleCustomers());
    }
};

QTEST_MAIN(QueryWindowTest)
#include "QueryWindowTest.moc"
