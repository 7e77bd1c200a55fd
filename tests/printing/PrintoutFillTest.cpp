// Filling the printouts from the templates installed in a fresh data folder: which text, colour, picture and
// lines land in which cell of the list, the query list, the labels and the record sheet, and that reading the
// customers leaves the customer table's current record where it was. Also: the templates are installed only
// when missing.
#include "Customers.h"
#include "dataset/DataFolderSetup.h"
#include "platform/report/ReportPrinter.h"
#include "printing/LabelReport.h"
#include "printing/ListReport.h"
#include "printing/PrintTemplates.h"
#include "printing/RecordSheetReport.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace platform;
using namespace printing;

namespace {

// Company values handed directly to the headings; they differ from those written to the company
// file, so each heading cell shows which of the two sources it came from.
const CompanySnapshot kSnapshot{"快照公司", "快照地址", "快照电话", "快照联系人"};

QString Cell(const ReportSource &source, int row, int column)
{
    return source.sheet().text(row, column).toString();
}

QRgb Background(const ReportSource &source, int row, int column)
{
    return source.sheet().style(row, column).backColour;
}

// Loads a template installed in the fixture's data folder, reporting a test failure when it does
// not load.
ReportSource Loaded(const QString &templateName)
{
    ReportSource source;
    if (!source.LoadTemplate(DataFile(templateName)))
        QTest::qFail("the installed template does not load", __FILE__, __LINE__);
    return source;
}

} // namespace

class PrintoutFillTest : public QObject {
    Q_OBJECT
private slots:
    // Each test function gets a fresh data folder with freshly installed templates.
    void init() { m_folder = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() { m_folder.reset(); }
    void templatesInstalledOnlyWhenMissing();
    void listHeadings_data();
    void listHeadings();
    void listRowsPerCustomer_data();
    void listRowsPerCustomer();
    void queryListOfAMissingResultIsEmpty();
    void labelsPerCustomer_data();
    void labelsPerCustomer();
    void recordSheetTakesTheValuesOnScreen_data();
    void recordSheetTakesTheValuesOnScreen();
    void readingLeavesTheCurrentRecord();
    void fieldThatIsNotTextStopsThePrintout();

private:
    std::unique_ptr<ProgramFolderFixture> m_folder;
};

// The label template is overwritten with text of its own and the list template deleted; after
// EnsureDataFolder the label file still holds the edited text and the list template loads again.
void PrintoutFillTest::templatesInstalledOnlyWhenMissing()
{
    const QByteArray edited = "{\"edited by\": \"the operator\"}";
    QFile file(DataFile(kLabelTemplate));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size());
    file.close();
    QVERIFY(QFile::remove(DataFile(kListTemplate)));

    // The test takes an empty string as the result of a successful setup.
    QCOMPARE(dataset::EnsureDataFolder(m_folder->dataFolder()), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), edited);
    for (const QString &name : {kListTemplate, kSheetTemplate}) {
        ReportSource source;
        QVERIFY2(source.LoadTemplate(DataFile(name)), qPrintable(name));
    }
}

// The plain list takes its address and telephone from the snapshot but its contact and contact
// telephone from the company file; the query list takes its name and contact from the snapshot and
// prints the file's contact telephone without a caption. The two lists use different placeholders
// when the file has no company name.
void PrintoutFillTest::listHeadings_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("nameInFile");
    QTest::addColumn<QStringList>("expected"); // title, then row 2 at columns 1, 5, 9, 12

    const QString file = QStringLiteral("文件公司");
    QTest::newRow("list") << false << file
                          << QStringList{"文件公司客户资料", "公司地址：快照地址", "公司电话：快照电话",
                                         "联系人:文件联系人", "联系电话：文件联系电话"};
    QTest::newRow("list, no company name")
        << false << QString()
        << QStringList{"？？？？...客户资料", "公司地址：快照地址", "公司电话：快照电话", "联系人:文件联系人",
                       "联系电话：文件联系电话"};
    QTest::newRow("query list prints the snapshot's name")
        << true << file
        << QStringList{"快照公司客户资料", "公司地址：快照地址", "公司电话：快照电话", "联系人:快照联系人",
                       "文件联系电话"};
    QTest::newRow("query list, no company name")
        << true << QString()
        << QStringList{"????...客户资料", "公司地址：快照地址", "公司电话：快照电话", "联系人:快照联系人",
                       "文件联系电话"};
}

void PrintoutFillTest::listHeadings()
{
    QFETCH(bool, query);
    QFETCH(QString, nameInFile);
    QFETCH(QStringList, expected);
    WriteCompanyFile({nameInFile, "文件地址", "文件电话", "文件联系人", "文件联系电话"});
    ReportSource source = Loaded(kListTemplate);

    // The heading alone decides between plain list and query list; both read the customer table.
    FillList(source, query ? QueryListHeading(kSnapshot) : CustomerListHeading(kSnapshot), CustomerTable());
    QCOMPARE((QStringList{Cell(source, 1, 1), Cell(source, 2, 1), Cell(source, 2, 5), Cell(source, 2, 9),
                          Cell(source, 2, 12)}),
             expected);
    QStringList headings;
    for (int c = 1; c <= 14; ++c)
        headings << Cell(source, 3, c);
    // Row 3 holds the fourteen field titles, and the first three rows are the sheet's fixed rows.
    QCOMPARE(headings, records::FieldTitles());
    QCOMPARE(source.sheet().fixedRows(), 3);
}

void PrintoutFillTest::listRowsPerCustomer_data()
{
    QTest::addColumn<int>("customers");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
}

void PrintoutFillTest::listRowsPerCustomer()
{
    QFETCH(int, customers);
    AddCustomers(customers);
    ReportSource source = Loaded(kListTemplate);

    FillList(source, CustomerListHeading(kSnapshot), CustomerTable());
    const ReportSheet &sheet = source.sheet();
    // Three heading rows, one row per customer and one trailing row: 3 customers give 7 rows, none
    // gives 4.
    QCOMPARE(sheet.rowCount(), 3 + customers + 1);
    for (int k = 1; k <= customers; ++k) {
        for (int f = 1; f <= 14; ++f)
            QCOMPARE(Cell(source, k + 3, f), FieldValue(k, f));
        // Every customer row is boxed on all four sides, while the trailing row has no borders.
        QCOMPARE(sheet.style(k + 3, 1).edges, BorderLeft | BorderTop | BorderRight | BorderBottom);
        QCOMPARE(sheet.style(k + 3, 14).edges, BorderLeft | BorderTop | BorderRight | BorderBottom);
    }
    const int last = sheet.rowCount();
    for (int f = 1; f <= 14; ++f)
        QVERIFY(Cell(source, last, f).isEmpty());
    QCOMPARE(sheet.style(last, 1).edges, 0);
}

void PrintoutFillTest::queryListOfAMissingResultIsEmpty()
{
    AddCustomers(2);
    ReportSource source = Loaded(kListTemplate);
    // cxb.edb does not exist, so only the three heading rows and the trailing row remain (4), and
    // reading it does not create the file.
    FillList(source, QueryListHeading(kSnapshot), TableFile(DataFile("cxb.edb")));
    QCOMPARE(source.sheet().rowCount(), 4);
    QVERIFY(!QFile::exists(DataFile("cxb.edb")));
}

void PrintoutFillTest::labelsPerCustomer_data()
{
    QTest::addColumn<int>("customers");
    QTest::newRow("none") << 0;
    QTest::newRow("three") << 3;
}

void PrintoutFillTest::labelsPerCustomer()
{
    QFETCH(int, customers);
    WriteCompanyFile({"文件公司", "文件地址"});
    AddCustomers(customers);
    ReportSource source = Loaded(kLabelTemplate);
    // The template's own row count is taken before filling, because each customer's label adds
    // rows to it.
    const int templateRows = source.sheet().rowCount();

    FillLabels(source);
    QCOMPARE(Cell(source, 1, 1), QStringLiteral("文件公司客户资料"));
    QCOMPARE(Cell(source, 2, 1), QStringLiteral("公司名称:文件公司"));
    QCOMPARE(Cell(source, 2, 5), QStringLiteral("公司地址:文件地址"));
    QCOMPARE(source.sheet().fixedRows(), 2);
    // Each customer adds 8 rows: seven lines of captions and values, then a gap row.
    QCOMPARE(source.sheet().rowCount(), templateRows + 8 * customers);
    const QStringList captions = {"公司名称:",   "公司地址:",   "联系人：",   "联系人电话：", "联系人手机：",
                                  "公司电话1：", "公司电话2：", "公司传真：", "网页：",       "电子信箱：",
                                  "区域：",      "邮政编码：",  "拼音简码：", "备注："};
    for (int k = 1; k <= customers; ++k) {
        const int x = 8 * k - 5;
        QCOMPARE(Cell(source, x, 1), QStringLiteral("【%1】").arg(k));
        QCOMPARE(Cell(source, x + 1, 1), QString());
        for (int line = 0; line < 7; ++line) {
            const int row = x + line;
            QCOMPARE(Cell(source, row, 2), captions[2 * line]);
            QCOMPARE(Cell(source, row, 3), FieldValue(k, 2 * line + 1));
            QCOMPARE(Cell(source, row, 5), captions[2 * line + 1]);
            QCOMPARE(Cell(source, row, 6), FieldValue(k, 2 * line + 2));
            for (int c = 1; c <= 8; ++c)
                QCOMPARE(Background(source, row, c), line % 2 == 0 ? qRgb(192, 192, 192) : QRgb(0));
        }
    }
    // After the last label: its gap row, then the eight rows appended after it (the template's rows when none).
    for (int row = std::max(3, 8 * customers + 2); row <= source.sheet().rowCount(); ++row)
        for (int c = 1; c <= 8; ++c)
            QVERIFY(Cell(source, row, c).isEmpty() && Background(source, row, c) == 0);
}

void PrintoutFillTest::recordSheetTakesTheValuesOnScreen_data()
{
    QTest::addColumn<QString>("companyName");
    QTest::addColumn<QString>("title");
    QTest::newRow("company named") << "文件公司"
                                   << "文件公司客户资料";
    QTest::newRow("no company name") << ""
                                     << "客户资料";
}

void PrintoutFillTest::recordSheetTakesTheValuesOnScreen()
{
    QFETCH(QString, companyName);
    QFETCH(QString, title);
    ReportSource source = Loaded(kSheetTemplate);
    // The record sheet is filled from the values passed in, here customer 7 with a photo, and not
    // from the store.
    FillRecordSheet(source, Customer(7, "photo bytes"), companyName);

    // With no company name the title is only "客户资料".
    QCOMPARE(Cell(source, 1, 1), title);
    struct Expected {
        int row, column;
        QString text;
        bool darkRed;
    };
    const auto value = [](int field) { return FieldValue(7, field); };
    // Captions are black and values dark red. Field 13 has no cell and field 14, the remark, sits
    // on row 9.
    const Expected cells[] = {
        {2, 1, "客户名称", false},   {2, 2, value(1), true},  {3, 1, "客户地址", false},  {3, 2, value(2), true},
        {4, 1, "联系人", false},     {4, 2, value(3), true},  {4, 4, "联系电话", false},  {4, 5, value(4), true},
        {5, 1, "联系人手机", false}, {5, 2, value(5), true},  {5, 4, "公司电话1", false}, {5, 5, value(6), true},
        {6, 1, "公司电话2", false},  {6, 2, value(7), true},  {6, 4, "公司传真", false},  {6, 5, value(8), true},
        {7, 1, "网页", false},       {7, 2, value(9), true},  {7, 5, "电子邮件", false},  {7, 6, value(10), true},
        {8, 1, "所属地区", false},   {8, 2, value(11), true}, {8, 4, "邮政编码", false},  {8, 5, value(12), true},
        {9, 1, "备注", false},       {9, 2, value(14), true},
    };
    for (const Expected &e : cells) {
        QCOMPARE(Cell(source, e.row, e.column), e.text);
        QCOMPARE(source.sheet().style(e.row, e.column).textColour, e.darkRed ? qRgb(165, 0, 0) : qRgb(0, 0, 0));
    }
    for (int row = 1; row <= 9; ++row)
        for (int c = 1; c <= 7; ++c)
            QVERIFY2(!Cell(source, row, c).contains(value(13)), "the short code is not printed");
    // The photo bytes are placed as a picture at row 2, column 7.
    QCOMPARE(source.sheet().picture(2, 7), QByteArray("photo bytes"));
}

void PrintoutFillTest::readingLeavesTheCurrentRecord()
{
    // The customer table is left on record 2 while yhb.edb is the current table; filling the list
    // and the labels reads the customers, yet both the current table and that record stay as they
    // were.
    AddCustomers(4);
    auto &store = RecordStore::instance();
    store.OpenTable(records::TablePath());
    store.OpenTable(DataFile("yhb.edb"));
    store.SelectTable(records::TablePath());
    store.GoTo(2);
    store.SelectTable(DataFile("yhb.edb"));

    ReportSource list = Loaded(kListTemplate), labels = Loaded(kLabelTemplate);
    FillList(list, CustomerListHeading(kSnapshot), CustomerTable());
    FillLabels(labels);
    QVERIFY(store.CurrentTable().endsWith("yhb.edb"));
    store.SelectTable(records::TablePath());
    QCOMPARE(store.RecordNumber(), 2);
}

void PrintoutFillTest::fieldThatIsNotTextStopsThePrintout()
{
    // A foreign table in the customer table's place: its field 4 holds bytes.
    std::vector<FieldDef> fields = records::TableFields();
    // Index 3 is field 4, which becomes a field of bytes.
    fields[3].type = FieldType::Bytes;
    // The customer table is closed before its file is removed and created again with the changed
    // field list; the companion file is removed without checking, since it may not exist.
    RecordStore::instance().CloseTable(records::TablePath());
    QVERIFY(QFile::remove(records::TablePath()));
    QFile::remove(DataFile("khb.edt"));
    RecordStore::CreateTable(records::TablePath(), fields);
    RecordValues values = Customer(1);
    values[3] = QByteArray("bytes");
    AddRecords(records::TablePath(), {values});
    auto &store = RecordStore::instance();
    store.OpenTable(DataFile("yhb.edb"));
    store.SelectTable(DataFile("yhb.edb"));

    ReportSource list = Loaded(kListTemplate), labels = Loaded(kLabelTemplate);
    // Both printouts throw PlatformError on the field that holds bytes, and yhb.edb is still the
    // current table after the throw.
    QVERIFY_THROWS_EXCEPTION(PlatformError, FillList(list, CustomerListHeading(kSnapshot), CustomerTable()));
    QVERIFY_THROWS_EXCEPTION(PlatformError, FillLabels(labels));
    QVERIFY(store.CurrentTable().endsWith("yhb.edb"));
}

QTEST_MAIN(PrintoutFillTest)
#include "PrintoutFillTest.moc"
