// The print settings of the page "浏览查询", driven through its boxes and buttons: opening shows the field names
// and shortens the grid, "全选", the print selection table "dyk.edb" built from the ticked fields and replaced by
// each save, "退出设置" deleting both of its files and showing the customer table again, and "打印" previewing what
// the grid shows.
#include "Customers.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/widgets/Fonts.h"
#include "printing/PrintSelection.h"
#include "records/model/CustomerTable.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridPage.h"
#include "support/RecordedPrinting.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

// A table read back from disk: its field names, then each record's values in field order.
struct Table {
    QStringList fields;
    QList<RecordValues> records;
};

// The table file as it is on disk, read through a store of its own.
Table ReadTable(const QString &path)
{
    RecordStore store;
    store.OpenTable(path);
    store.SelectTable(path);
    Table table;
    // Fields and records are numbered from 1, up to and including the counts.
    for (int f = 1; f <= store.FieldCount(); ++f)
        table.fields << store.FieldName(f);
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        RecordValues values;
        for (int f = 1; f <= store.FieldCount(); ++f)
            values << store.ReadField(f);
        table.records << values;
    }
    return table;
}

QString Companion(const QString &path)
{
    return RecordStore::CompanionPath(path);
}

} // namespace

class PrintFieldPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void openingShowsTheFieldsAndShortensTheGrid();
    void selectAllTicksAndClearsEveryField();
    void savedSelectionHoldsTheTickedFields_data();
    void savedSelectionHoldsTheTickedFields();
    void secondSaveReplacesTheFirst();
    void closingDeletesTheSelection_data();
    void closingDeletesTheSelection();
    void printPreviewsWhatTheGridShows();

private:
    // Boxes 选择框1 to 选择框15 stand for the fifteen fields, field 15 being the photo, and 选择框16 is
    // "全选".
    QCheckBox *box(int i) const { return m_window->findChild<QCheckBox *>(QStringLiteral("选择框%1").arg(i)); }
    void click(const char *name) const
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>(QString::fromUtf8(name)), Qt::LeftButton);
    }
    // Sets each of the fifteen field boxes, so any box not listed ends up unticked whatever it was
    // before.
    void tick(const QList<int> &fields) const
    {
        for (int i = 1; i <= 15; ++i)
            box(i)->setChecked(fields.contains(i));
    }
    QGroupBox *panel() const { return m_window->findChild<QGroupBox *>(QStringLiteral("分组框3")); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedPrinting> m_printing;
    MainWindow *m_window = nullptr;
};

// Each test function gets a fresh program fixture and printing recorder; the third tab is selected
// and 超级按钮4 opens the print settings before the test starts.
void PrintFieldPanelTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_printing = std::make_unique<RecordedPrinting>();
    WriteCompanyFile({"甲乙商贸", "北京市海淀区", "010-62345678", "张三", "13900001111"});
    // Only customer 2 has photo bytes, so the photo column is not empty for every record.
    AddRecords(records::TablePath(), {Customer(1), Customer(2, "photo of 2"), Customer(3)});
    m_window = OpenMainWindow();
    m_window->show();
    Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(2);
    click("超级按钮4");
}

// The fixture's answer check is read before the fixture is destroyed, and the check comes after
// both resets so that a failure still tears everything down.
void PrintFieldPanelTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_printing.reset();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

void PrintFieldPanelTest::openingShowsTheFieldsAndShortensTheGrid()
{
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->title(), QStringLiteral("打印设置"));
    QStringList captions;
    for (int i = 1; i <= 15; ++i)
        captions << box(i)->text();
    QCOMPARE(captions, records::FieldTitles() + QStringList{QStringLiteral("相片")});
    // The panel shortens the grid to 296 and fills the space below it down to 408, which is the
    // grid's height once the panel is closed.
    QCOMPARE(m_window->resultGrid()->height(), 296);
    QCOMPARE(panel()->geometry().bottom() + 1, 408);
}

void PrintFieldPanelTest::selectAllTicksAndClearsEveryField()
{
    tick({2, 5});
    // With boxes 2 and 5 ticked, clicking "全选" ticks all fifteen.
    QTest::mouseClick(box(16), Qt::LeftButton);
    for (int i = 1; i <= 15; ++i)
        QVERIFY(box(i)->isChecked());
    box(4)->setChecked(false);
    QTest::mouseClick(box(16), Qt::LeftButton); // clears "全选" and with it every box, whatever its state
    for (int i = 1; i <= 15; ++i)
        QVERIFY(!box(i)->isChecked());
}

void PrintFieldPanelTest::savedSelectionHoldsTheTickedFields_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("fields");
    // The saved fields follow field order, not the order of ticking, and saving with nothing
    // ticked keeps all fifteen.
    QTest::newRow("1, 3 and 11") << QList<int>{1, 3, 11} << QList<int>{1, 3, 11};
    QTest::newRow("ticked out of order, with the photo") << QList<int>{15, 2} << QList<int>{2, 15};
    QTest::newRow("none ticked: every field")
        << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
}

void PrintFieldPanelTest::savedSelectionHoldsTheTickedFields()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, fields);
    tick(ticked);
    click("超级按钮6");

    // The file is read through a store of its own, so the program's open tables are not disturbed.
    const Table table = ReadTable(printing::PrintSelectionPath());
    QStringList names;
    for (int f : fields)
        names << box(f)->text();
    QCOMPARE(table.fields, names);
    QCOMPARE(table.records.size(), 3);
    for (int k = 1; k <= 3; ++k)
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(table.records[k - 1][i], Customer(k, k == 2 ? "photo of 2" : "")[fields[i] - 1]);
    // The companion file is written exactly when the photo field is among those saved.
    QCOMPARE(QFile::exists(Companion(printing::PrintSelectionPath())), fields.contains(15));
    // After a save the grid reads from the selection table instead of the customer table.
    QCOMPARE(m_window->resultGrid()->providerFile(), printing::PrintSelectionPath());
}

void PrintFieldPanelTest::secondSaveReplacesTheFirst()
{
    tick({1, 3, 11});
    click("超级按钮6");
    tick({2, 4});
    click("超级按钮6");
    // Only the second save's fields, 2 and 4, remain, with all three customers still present.
    QCOMPARE(ReadTable(printing::PrintSelectionPath()).fields, (QStringList{"客户地址", "联系电话"}));
    QCOMPARE(ReadTable(printing::PrintSelectionPath()).records.size(), 3);
}

void PrintFieldPanelTest::closingDeletesTheSelection_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("after a save with the photo") << true;
    QTest::newRow("without a save") << false;
}

void PrintFieldPanelTest::closingDeletesTheSelection()
{
    QFETCH(bool, saved);
    tick({1, 15});
    if (saved) {
        click("超级按钮6");
        QVERIFY(QFile::exists(printing::PrintSelectionPath()));
        QVERIFY(QFile::exists(Companion(printing::PrintSelectionPath())));
    }
    // 超级按钮8 is "退出设置"; it has to work whether or not a save created the two files.
    click("超级按钮8");
    QVERIFY(!panel()->isVisible());
    QCOMPARE(m_window->resultGrid()->height(), 408);
    QVERIFY(!QFile::exists(printing::PrintSelectionPath()));
    QVERIFY(!QFile::exists(Companion(printing::PrintSelectionPath())));
    // Deleting files that were never created must not raise a message box either.
    QVERIFY(m_program->messages.shown.isEmpty());
    // The grid shows every customer with all fields again, not a blank that looks as if they were gone.
    ResultGrid *grid = m_window->resultGrid();
    QCOMPARE(grid->providerFile(), records::TablePath());
    QCOMPARE(grid->pageModel()->rowCount(), 3);
    QCOMPARE(grid->pageModel()->columnCount(), 15);

    click("超级按钮4"); // opened again in the same run: the ticks are as they were
    QVERIFY(box(1)->isChecked() && box(15)->isChecked() && !box(2)->isChecked());
}

void PrintFieldPanelTest::printPreviewsWhatTheGridShows()
{
    // 超级按钮7 is "打印"; the first preview is recorded at index 0.
    click("超级按钮7"); // before any save: the whole customer table
    QString text = PdfText(m_printing->previews.value(0));
    for (const QString &title : records::FieldTitles())
        QVERIFY2(text.contains(title), qPrintable(title));
    // Customer 3's field 14 shows that the last customer's last field reached the page.
    QVERIFY(text.contains(FieldValue(3, 14)));

    tick({1, 3, 11});
    click("超级按钮6");
    m_window->toolbarClicked(4); // the toolbar's print button on this page does the same
    text = PdfText(m_printing->previews.value(1));
    for (int k = 1; k <= 3; ++k)
        QVERIFY(text.contains(FieldValue(k, 1)) && text.contains(FieldValue(k, 3)) && text.contains(FieldValue(k, 11)));
    QVERIFY(!text.contains(QStringLiteral("客户地址")));
    QVERIFY(!text.contains(FieldValue(1, 2)));
    // Spaces are removed before matching the page footer, so the check does not depend on how the
    // extracted text is spaced.
    QVERIFY(QString(text).remove(' ').contains(QStringLiteral("第1页共1页")));
}

QTEST_MAIN(PrintFieldPanelTest)
#include "PrintFieldPanelTest.moc"
