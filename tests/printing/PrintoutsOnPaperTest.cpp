// Every printout on paper, read back from its PDF with pdftotext: customers with the longest values a clerk
// types (long addresses, web and e-mail addresses, a short code of fourteen letters, a remark of three lines
// and one of two thousand characters, characters outside GBK) print every value whole, each inside the
// printable area and clear of every other text, and the PDF's text is the text stored, so it can be searched.
// Also: templates lacking the cells a printout fills are refused, the print commands prepare what they print,
// and the grid of the customer table makes only rows with a photo photo-tall.
#include "Customers.h"
#include "app/MainWindow.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPrinter.h"
#include "platform/widgets/Fonts.h"
#include "printing/PrintCommands.h"
#include "printing/PrintTemplates.h"
#include "records/model/CustomerRecords.h"
#include "support/RecordedPrinting.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// In the order WriteCompanyFile takes: name, address, telephone 1, contact, contact's telephone.
const QStringList kCompany = {"鑫源五金机电设备有限公司", "广东省深圳市宝安区", "(0755)81234567", "陈小明",
                              "13912345678"};
// 72 points to the inch over 25.4 mm to the inch, about 2.83 points per millimetre.
constexpr double kPointsPerMm = 72 / 25.4;

// Numbered sentences are appended until the text reaches at least 2000 characters, then it is cut
// to exactly 2000.
QString LongRemark()
{
    QString remark;
    for (int i = 1; remark.size() < 2000; ++i)
        remark += QStringLiteral("第%1条备注：客户户籍网页联系人资料，").arg(i);
    remark.truncate(2000);
    return remark;
}

// The worst a clerk types, field by field; the remark as given.
RecordValues WorstCustomer(const QString &name, const QString &remark)
{
    // Fourteen text fields in field order, then an empty photo as the fifteenth value.
    return {name,
            QStringLiteral("广东省深圳市宝安区西乡街道固戍社区宝安大道4008号鑫源五金机电工业园区第三栋东侧七楼七零一至"
                           "七零九室（近地铁站C出口）"),
            QStringLiteral("欧阳한결"),
            QStringLiteral("(0755)1234-5678"),
            QStringLiteral("139 1234 5678"),
            QStringLiteral("0755-81234567转801"),
            QStringLiteral("<1>0755-89876543"),
            QStringLiteral("50%1传真0755-8123"),
            QStringLiteral("http://www.xinyuan-wujin-jidian-sheb.cn/"),
            QStringLiteral("xiaoming.chen-sales@xinyuan-wujin.com"),
            QStringLiteral("华南区"),
            QStringLiteral("518101"),
            QStringLiteral("SZXYWJJDSBYXGS"),
            remark,
            QByteArray()};
}

// A remark of three lines that also holds "%1", "(", "<" and "%" characters.
const QString kThreeLines =
    QStringLiteral("第一行：客户户籍资料\n第二行：网页与联系人(1)\n第三行：折扣50%1次，库存<1吨");

// Whether two words' ink would touch: their boxes overlap by more than the slack pdftotext leaves around glyphs.
bool Overlap(const PdfWord &a, const PdfWord &b)
{
    // Each box loses 0.3 points at the left and right and a fifth of its height at the top and
    // bottom, so a box 10 points tall keeps only its middle 6 points. Words on different pages
    // never overlap.
    const QRectF shrunkA = a.box.adjusted(0.3, a.box.height() * 0.2, -0.3, -a.box.height() * 0.2);
    const QRectF shrunkB = b.box.adjusted(0.3, b.box.height() * 0.2, -0.3, -b.box.height() * 0.2);
    return a.page == b.page && shrunkA.intersects(shrunkB);
}

} // namespace

class PrintoutsOnPaperTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void everyValuePrintsWhole_data();
    void everyValuePrintsWhole();
    void templateLackingCellsIsRefused_data();
    void templateLackingCellsIsRefused();
    void printCommandsPrepareWhatTheyPrint_data();
    void printCommandsPrepareWhatTheyPrint();
    void gridRowsAreAsTallAsTheirContent();

private:
    // Finds a menu action by its caption in the menu 打印菜单 and runs it as a click would.
    void trigger(const char *caption) const
    {
        Child<QMenu>(m_window, "打印菜单")->findChild<QAction *>(QString::fromUtf8(caption))->trigger();
    }
    // Gives an empty string when nothing has been previewed.
    QString lastPreview() const { return m_printing->previews.value(m_printing->previews.size() - 1); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedPrinting> m_printing;
    MainWindow *m_window = nullptr;
    QList<RecordValues> m_customers;
};

// The company file is written before the main window opens. Both customers carry the longest
// values, one with the three-line remark and one with the remark of 2000 characters.
void PrintoutsOnPaperTest::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    m_printing = std::make_unique<RecordedPrinting>();
    WriteCompanyFile(kCompany);
    m_window = OpenMainWindow();
    m_customers = {WorstCustomer(QStringLiteral("鑫源五金机电设备有限公司䶮"), kThreeLines),
                   WorstCustomer(QStringLiteral("深圳市宝安区鑫源贸易行"), LongRemark())};
    AddRecords(records::TablePath(), m_customers);
}

// Both answer checks are read before the fixtures are destroyed, and both are verified after the
// resets so that a failure still tears everything down.
void PrintoutsOnPaperTest::cleanup()
{
    CloseAllWindows();
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    const bool printAnswersUsed = m_printing->allAnswersUsed();
    m_printing.reset();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
    QVERIFY2(printAnswersUsed, "a print dialog answer was never asked for");
}

void PrintoutsOnPaperTest::everyValuePrintsWhole_data()
{
    QTest::addColumn<QString>("printout");
    QTest::addColumn<QList<int>>("fields"); // the customer fields the printout shows
    QTest::addColumn<QStringList>("headings");
    const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // The record sheet has no cell for field 13, so it is left out of the values checked.
    const QList<int> sheet = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
    QTest::newRow("customer list") << "list" << all
                                   << QStringList{"鑫源五金机电设备有限公司客户资料", "联系人", "网页", "所属地区"};
    QTest::newRow("query list") << "query" << all << QStringList{"鑫源五金机电设备有限公司客户资料", "联系人", "网页"};
    QTest::newRow("labels") << "labels" << all
                            << QStringList{"鑫源五金机电设备有限公司客户资料", "联系人：", "网页：", "【2】"};
    QTest::newRow("record sheet") << "sheet" << sheet
                                  << QStringList{"鑫源五金机电设备有限公司客户资料", "联系人", "网页", "备注"};
    QTest::newRow("grid of the customer table") << "grid" << all << QStringList{"联系人", "网页", "客户地址"};
}

void PrintoutsOnPaperTest::everyValuePrintsWhole()
{
    QFETCH(QString, printout);
    QFETCH(QList<int>, fields);
    QFETCH(QStringList, headings);
    if (printout == "list") {
        trigger("普打印预览");
    } else if (printout == "query") {
        // Every customer is copied into cxb.edb, since the predicate accepts each record, and that
        // file is what the query list prints.
        auto &store = RecordStore::instance();
        store.SelectTable(records::TablePath());
        store.CopyRecords(printing::DataFile("cxb.edb"), [] { return true; });
        printing::PrintQueryList();
    } else if (printout == "labels") {
        trigger("便签打印预览");
    } else if (printout == "sheet") {
        // One record sheet per customer, so two previews.
        for (const RecordValues &customer : m_customers)
            printing::PrintRecordSheet(customer);
    } else {
        printing::PrintGrid(records::TablePath());
    }
    QCOMPARE(m_printing->previews.size(), printout == "sheet" ? 2 : 1);

    for (int p = 0; p < m_printing->previews.size(); ++p) {
        QSizeF page;
        const QList<PdfWord> words = PdfWords(m_printing->previews[p], &page);
        QVERIFY(!words.isEmpty());
        // For each preview: the expected headings, then each shown field of each customer, except
        // that a record sheet preview holds only its own customer.
        QList<QString> values = headings;
        for (int c = 0; c < m_customers.size(); ++c)
            if (printout != "sheet" || c == p)
                for (int f : fields)
                    values << m_customers[c][f - 1].toString();
        for (const QString &value : values) {
            // Holds the indices of the words that together spell the value; an empty list means
            // the value was split or cut.
            const QList<int> chain = FindWhole(words, value);
            QVERIFY2(!chain.isEmpty(), qPrintable(QStringLiteral("not printed whole: %1").arg(value.left(40))));
            for (int i : chain) {
                // The printable area is the page less a 3 mm margin on each side, about 8.5
                // points.
                const QRectF inside(3 * kPointsPerMm, 3 * kPointsPerMm, page.width() - 6 * kPointsPerMm,
                                    page.height() - 6 * kPointsPerMm);
                QVERIFY2(inside.contains(words[i].box), qPrintable(words[i].text));
            }
        }
        // Every pair of words on the page is compared, so no two texts may touch, not only the
        // values listed.
        for (int i = 0; i < words.size(); ++i)
            for (int j = i + 1; j < words.size(); ++j)
                QVERIFY2(!Overlap(words[i], words[j]), qPrintable(words[i].text + " / " + words[j].text));
    }
}

void PrintoutsOnPaperTest::templateLackingCellsIsRefused_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("list of three columns")
        << printing::kListTemplate
        << QByteArray("\"columns\": [28, 32, 13, 21, 19, 21, 21, 21, 24, 26, 14, 14, 14, 20]")
        << QByteArray("\"columns\": [100, 100, 80]");
    QTest::newRow("record sheet of five rows")
        << printing::kSheetTemplate << QByteArray("\"rows\": 9") << QByteArray("\"rows\": 5");
    QTest::newRow("labels of six columns")
        << printing::kLabelTemplate << QByteArray("\"columns\": [20, 28, 76, 6, 30, 70, 8, 8]")
        << QByteArray("\"columns\": [20, 28, 76, 6, 30, 70]");
}

void PrintoutsOnPaperTest::templateLackingCellsIsRefused()
{
    QFETCH(QString, templateName);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFile file(printing::DataFile(templateName));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    QVERIFY(content.contains(from));
    // The template keeps too few columns or rows for the cells its printout fills.
    content.replace(from, to);
    // Blocks and cells beyond the smaller sheet would be refused anyway: the template keeps only what fits.
    QJsonDocument json = QJsonDocument::fromJson(content);
    QVERIFY(json.isObject());
    QJsonObject root = json.object();
    const int rows = root.value("rows").toInt(), columns = root.value("columns").toArray().size();
    for (const char *key : {"blocks", "cells", "columnStyles", "rowHeights"}) {
        QJsonArray kept;
        for (const QJsonValue &v : root.value(key).toArray()) {
            const QJsonObject o = v.toObject();
            // A missing row, rows, column or columns counts as 1, so an entry at row 4 spanning 3
            // rows ends at row 6.
            const int lastRow = o.value("row").toInt(1) + o.value("rows").toInt(1) - 1;
            const int lastColumn = o.value("column").toInt(1) + o.value("columns").toInt(1) - 1;
            if (lastRow <= rows && lastColumn <= columns)
                kept.append(o);
        }
        root.insert(key, kept);
    }
    // keepTogether is dropped and fixedRows capped at the new row count, so the smaller template
    // still loads and the refusal has to come from the printout itself.
    root.remove("keepTogether");
    if (root.value("fixedRows").toInt() > rows)
        root.insert("fixedRows", rows);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    ReportSource loads;
    QVERIFY2(loads.LoadTemplate(file.fileName()), "the damaged template must still load");

    // The single error box is answered with OK.
    m_program->messages.answer(AnswerOk);
    if (templateName == printing::kListTemplate)
        trigger("普打印预览");
    else if (templateName == printing::kLabelTemplate)
        trigger("便签打印预览");
    else
        printing::PrintRecordSheet(m_customers[0]);
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("打开Tallyfern模板失败!"));
    QCOMPARE(m_program->messages.shown[0].flags, MbOk | MbError);
    // The list and labels show the main report's previous (empty) content; the record sheet shows nothing.
    for (const QString &pdf : m_printing->previews)
        QVERIFY(!PdfText(pdf).contains(m_customers[0][0].toString()));
}

void PrintoutsOnPaperTest::printCommandsPrepareWhatTheyPrint_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("labels");
    QTest::newRow("普打印 prints the list") << "普打印" << false;
    QTest::newRow("签打印 prints the labels") << "签打印" << true;
}

void PrintoutsOnPaperTest::printCommandsPrepareWhatTheyPrint()
{
    QFETCH(QString, command);
    QFETCH(bool, labels);
    // The print dialog is answered with yes, so the output is printed and recorded under prints
    // rather than previewed.
    m_printing->answerPrintDialog(true);
    trigger(command.toUtf8().constData());
    QCOMPARE(m_printing->prints.size(), 1);
    QVERIFY(m_printing->previews.isEmpty());
    const QString text = PdfText(m_printing->prints[0]);
    QVERIFY(text.contains(QStringLiteral("鑫源五金机电设备有限公司客户资料")));
    QVERIFY(!FindWhole(PdfWords(m_printing->prints[0]), QStringLiteral("深圳市宝安区鑫源贸易行")).isEmpty());
    QCOMPARE(text.contains(QStringLiteral("【2】")), labels);
    // The trailing space matches the list's column heading; the labels write this caption as
    // "联系人手机：", so the form with a space is found only in the list.
    QCOMPARE(text.contains(QStringLiteral("联系人手机 ")), !labels);
}

void PrintoutsOnPaperTest::gridRowsAreAsTallAsTheirContent()
{
    QList<RecordValues> plain;
    // 38 customers, 3 to 40; only the first of them, customer 3, gets a 60 by 80 blue PNG as its
    // photo.
    for (int k = 3; k <= 40; ++k)
        plain << Customer(k);
    plain[0][records::kPhoto - 1] = PictureBytes(60, 80, QColor(0, 0, 255), "PNG");
    AddRecords(records::TablePath(), plain);
    printing::PrintGrid(records::TablePath());
    const QString pdf = lastPreview();
    int page = 1;
    // Looks for the page that holds customer 20's address, a row away from the photo.
    while (page <= PdfPageCount(pdf) && !PdfPageText(pdf, page).contains(FieldValue(20, 2)))
        ++page;
    const QString text = PdfPageText(pdf, page);
    int rows = 0;
    for (int k = 3; k <= 40; ++k)
        rows += text.contains(FieldValue(k, 2) + ' ') || text.contains(FieldValue(k, 2) + '\n') ? 1 : 0;
    QVERIFY2(rows >= 15, qPrintable(QStringLiteral("%1 rows on the page").arg(rows)));

    int photoPage = 1;
    // The page holding customer 3 is the one its photo should be drawn on.
    while (photoPage <= PdfPageCount(pdf) && !PdfPageText(pdf, photoPage).contains(FieldValue(3, 2)))
        ++photoPage;
    int blue = 0;
    const QImage image = PdfPageImage(pdf, photoPage, 60);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            blue += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 60 ? 1 : 0;
    QVERIFY(blue > 200);
}

QTEST_MAIN(PrintoutsOnPaperTest)
#include "PrintoutsOnPaperTest.moc"
