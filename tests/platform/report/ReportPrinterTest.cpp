// The report printer: templates refused as a whole, rows flowing over pages under repeated heading rows with
// page numbers, printing only after the print dialog said yes, and the preview dialog paging through a report
// and saving it as a PDF. Output is read back from real PDF files.
#include "platform/report/ReportPrinter.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/widgets/Fonts.h"
#include "support/RecordedPrinting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace platform;

namespace {

// Two columns of 40 and 60 mm and three rows of 10 mm, of which the first two are fixed heading
// rows. Row 1 is merged across both columns; row 2 has all borders. The rows of
// refusedTemplateLeavesTheSheet_data replace exact substrings of this text, so its spacing must
// stay as written.
const char *const kGoodTemplate = R"({
    "format": "tallyfern-report", "version": 1, "orientation": "portrait",
    "columns": [40, 60], "rows": 3, "rowHeight": 10, "fixedRows": 2,
    "styles": {"head": {"font": "黑体", "size": 12, "bold": true, "align": "center", "background": "#c0c0c0"}},
    "blocks": [{"row": 1, "column": 1, "columns": 2, "style": "head", "merge": true},
               {"row": 2, "column": 1, "columns": 2, "style": "head", "borders": 63}],
    "cells": [{"row": 1, "column": 1, "text": "表头"}, {"row": 2, "column": 1, "text": "名称"},
              {"row": 2, "column": 2, "text": "地址"}]
})";

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A sheet of two heading rows and `rows` numbered rows "行1" .. of 10 mm each, on A4 portrait with 25.4 mm
// margins: 24 rows of 10 mm fit a page.
void FillNumberedRows(ReportSource &source, int rows)
{
    // Makes the template's two heading rows the fixed rows.
    source.SetFixedRows(2);
    for (int i = 1; i <= rows; ++i) {
        // The number of rows so far is the last row, which is empty. The template's row 3 gets
        // "行1", and each AppendRows adds a new empty row after it. With rows = 21 the sheet has 2
        // + 21 + 1 = 24 rows.
        const int row = source.sheet().rowCount();
        source.SetCellText(row, 1, QStringLiteral("行%1").arg(i));
        source.SetBorders(row, 1, 1, 2, kAllBorders);
        source.AppendRows(1);
    }
}

// Whether the text read from a PDF shows the page number line of page `page` of `pages`.
bool ShowsPageNumber(const QString &text, int page, int pages)
{
    // Spaces are removed so that the spacing in the text read from the PDF does not matter.
    return QString(text).remove(' ').contains(QStringLiteral("第%1页共%2页").arg(page).arg(pages));
}

// Whether the text shows "行n" (and not only a longer number starting with n).
bool ShowsRow(const QString &text, int n)
{
    // The lookahead keeps "行2" from matching "行23".
    return text.contains(QRegularExpression(QStringLiteral("行%1(?!\\d)").arg(n)));
}

PrintOptions PortraitOptions(bool repeatHeadings)
{
    // Only the ninth slot changes between calls, 1 or 0 for repeating the heading rows; the other
    // slots are the same for every test.
    return PrintOptions::FromSlots(
        {1, 0, 100, 100, 100, 100, 5, 1, repeatHeadings ? 1 : 0, 0, QString(), 0, 0, 0, 0, 1, 0, 0, -2});
}

} // namespace

// Each test gets a new temporary folder, printing recorder, and scripted boxes and file dialogs.
// cleanup checks that every scripted answer was used.
class ReportPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void refusedTemplateLeavesTheSheet_data();
    void refusedTemplateLeavesTheSheet();
    void templateGivesLayoutAndTexts();
    void rowsFlowOverPagesUnderTheirHeadings_data();
    void rowsFlowOverPagesUnderTheirHeadings();
    void longTextsWrapAndRowsGrow_data();
    void longTextsWrapAndRowsGrow();
    void printsOnlyAfterThePrintDialogSaysYes_data();
    void printsOnlyAfterThePrintDialogSaysYes();
    void previewPagesAndExportsPdf();
    void failedPdfExportIsReported();

private:
    QString templatePath() const { return m_dir->filePath("t.grd"); }
    bool loadGood(ReportSource &source) const
    {
        return WriteFile(templatePath(), kGoodTemplate) && source.LoadTemplate(templatePath());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordedPrinting> m_printing;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedFileDialogs> m_dialogs;
};

void ReportPrinterTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_printing = std::make_unique<RecordedPrinting>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_dialogs = std::make_unique<ScriptedFileDialogs>();
}

void ReportPrinterTest::cleanup()
{
    // Windows are closed before the recorders and scripted answers are checked and released.
    CloseAllWindows();
    QVERIFY2(m_printing->allAnswersUsed(), "a print dialog answer was never asked for");
    QVERIFY2(m_messages->allAnswersUsed() && m_dialogs->allAnswersUsed(), "a scripted answer was never asked for");
    m_printing.reset();
    m_messages.reset();
    m_dialogs.reset();
}

void ReportPrinterTest::refusedTemplateLeavesTheSheet_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing": no file at all
    const QByteArray good = kGoodTemplate;
    // Works on a copy of the good template, because replace changes the array in place, so each
    // row differs from the good template by one change.
    auto with = [&good](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("missing file") << QByteArray("missing");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("<grid rows=3>");
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("an array") << QByteArray("[1, 2, 3]");
    QTest::newRow("another format") << with("tallyfern-report", "spreadsheet");
    QTest::newRow("unknown version") << with("\"version\": 1", "\"version\": 2");
    QTest::newRow("no version") << with("\"version\": 1,", "");
    QTest::newRow("no columns") << with("[40, 60]", "[]");
    QTest::newRow("negative width") << with("[40, 60]", "[40, -60]");
    QTest::newRow("width as text") << with("[40, 60]", "[40, \"60\"]");
    QTest::newRow("no rows") << with("\"rows\": 3", "\"rows\": 0");
    QTest::newRow("rows beyond the limit") << with("\"rows\": 3", "\"rows\": 100000");
    QTest::newRow("cell outside the sheet") << with("{\"row\": 2, \"column\": 2", "{\"row\": 2, \"column\": 3");
    // Gives the block 5 rows in a sheet of 3.
    QTest::newRow("block past the last row") << with("\"columns\": 2, \"style\": \"head\", \"borders\"",
                                                     "\"columns\": 2, \"rows\": 5, \"style\": \"head\", \"borders\"");
    QTest::newRow("unknown style") << with("\"style\": \"head\", \"merge\"", "\"style\": \"title\", \"merge\"");
    QTest::newRow("bad colour") << with("#c0c0c0", "silver");
    QTest::newRow("bad alignment") << with("\"center\"", "\"middle\"");
    QTest::newRow("font size zero") << with("\"size\": 12", "\"size\": 0");
    QTest::newRow("border set beyond 63") << with("\"borders\": 63", "\"borders\": 64");
    QTest::newRow("bad orientation") << with("\"portrait\"", "\"sideways\"");
}

// The good template is loaded and a cell filled. A refused load must then leave the row count, the
// filled text and the template's text as they were.
void ReportPrinterTest::refusedTemplateLeavesTheSheet()
{
    QFETCH(QByteArray, content);
    ReportSource source;
    QVERIFY(loadGood(source));
    source.SetCellText(3, 2, QStringLiteral("旧内容"));
    const QString path = m_dir->filePath("bad.grd");
    if (content != "missing")
        QVERIFY(WriteFile(path, content));

    QVERIFY(!source.LoadTemplate(path));
    QCOMPARE(source.sheet().rowCount(), 3);
    QCOMPARE(source.sheet().text(3, 2).toString(), QStringLiteral("旧内容"));
    QCOMPARE(source.sheet().text(1, 1).toString(), QStringLiteral("表头"));
}

void ReportPrinterTest::templateGivesLayoutAndTexts()
{
    ReportSource source;
    QVERIFY(loadGood(source));
    source.SetCellText(1, 1, QStringLiteral("别的"));
    // Loading again resets cell 1,1 to the template's text.
    QVERIFY(loadGood(source)); // a new load replaces what was filled
    const ReportSheet &sheet = source.sheet();
    QCOMPARE(sheet.columnCount(), 2);
    QCOMPARE(sheet.columnWidth(2), 60.0);
    QCOMPARE(sheet.rowHeight(3), 10.0);
    QCOMPARE(sheet.fixedRows(), 2);
    QCOMPARE(sheet.text(1, 1).toString(), QStringLiteral("表头"));
    // Only the block with "merge": true gives a merge.
    QCOMPARE(sheet.merges().size(), size_t(1));
    // Border set 63 on the row 2 block gives all four edges at 2,2.
    QCOMPARE(sheet.style(2, 2).edges, BorderLeft | BorderTop | BorderRight | BorderBottom);
    // #c0c0c0 is 192 in each channel.
    QCOMPARE(sheet.style(2, 1).backColour, qRgb(192, 192, 192));
    // Row 3 lies in no block.
    QCOMPARE(sheet.style(3, 1).backColour, QRgb(0)); // the default style: no background
}

void ReportPrinterTest::rowsFlowOverPagesUnderTheirHeadings_data()
{
    QTest::addColumn<bool>("repeatHeadings");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("firstRowOfPage2");
    // Page 1 holds the 2 heading rows and 22 numbered rows; a later page 22 more under repeated headings, or
    // 24 without them.
    QTest::newRow("one page exactly") << true << 21 << 1 << 0; // 21 rows + the empty appended row
    QTest::newRow("headings repeated") << true << 60 << 3 << 23;
    QTest::newRow("headings only on page 1") << false << 60 << 3 << 23;
}

void ReportPrinterTest::rowsFlowOverPagesUnderTheirHeadings()
{
    QFETCH(bool, repeatHeadings);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, firstRowOfPage2);
    ReportSource source;
    QVERIFY(loadGood(source));
    FillNumberedRows(source, rows);
    source.SetPrintOptions(PortraitOptions(repeatHeadings));
    ReportGrid(source).ShowPreview(QStringLiteral("测试报表"));

    // value(0) gives an empty path when no preview was recorded, so the page count check fails.
    const QString pdf = m_printing->previews.value(0);
    QCOMPARE(PdfPageCount(pdf), pages);
    QCOMPARE(PdfTitle(pdf), QStringLiteral("测试报表"));
    for (int page = 1; page <= pages; ++page)
        QVERIFY(ShowsPageNumber(PdfPageText(pdf, page), page, pages));
    if (pages == 1)
        return;
    const QString page2 = PdfPageText(pdf, 2);
    // The heading texts appear on page 2 only when headings repeat.
    QCOMPARE(page2.contains(QStringLiteral("表头")), repeatHeadings);
    QCOMPARE(page2.contains(QStringLiteral("名称")), repeatHeadings);
    // The page break falls exactly before firstRowOfPage2: it opens page 2 and the row before it
    // ends page 1.
    QVERIFY(ShowsRow(page2, firstRowOfPage2));
    QVERIFY(!ShowsRow(page2, firstRowOfPage2 - 1));
    QVERIFY(ShowsRow(PdfPageText(pdf, 1), firstRowOfPage2 - 1));
}

// The long text goes into the 60 mm column below rowsBefore numbered rows. With 21 rows before it,
// one 10 mm row is left on page 1, too little for the grown row, so it moves. With 5 rows before
// it, 17 rows of room remain, and it stays.
void ReportPrinterTest::longTextsWrapAndRowsGrow_data()
{
    QTest::addColumn<int>("rowsBefore"); // numbered rows of 10 mm above the long text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstPage"); // where the text starts
    QTest::addColumn<int>("lastPage");  // and ends
    const QString address = QStringLiteral("http://www.example-of-a-very-long-address.com.cn/path/");
    const QString chinese = QStringLiteral("客户地址很长的一段文字，");
    // Page 1 holds 22 numbered rows under the headings.
    QTest::newRow("a web address breaks inside the cell") << 0 << address.repeated(3) << 1 << 1;
    QTest::newRow("a grown row that fits stays") << 5 << chinese.repeated(8) << 1 << 1;
    QTest::newRow("a row taller than what is left moves") << 21 << chinese.repeated(8) << 2 << 2;
    QTest::newRow("a text longer than a page continues") << 3 << chinese.repeated(200) << 1 << 3;
}

void ReportPrinterTest::longTextsWrapAndRowsGrow()
{
    QFETCH(int, rowsBefore);
    QFETCH(QString, text);
    QFETCH(int, firstPage);
    QFETCH(int, lastPage);
    ReportSource source;
    QVERIFY(loadGood(source));
    FillNumberedRows(source, rowsBefore);
    // The last, empty row gets the long text, and the row appended after it gets "末行".
    const int row = source.sheet().rowCount();
    source.SetCellText(row, 2, text);
    source.SetCellText(row, 1, QStringLiteral("长行"));
    source.SetBorders(row, 1, 1, 2, kAllBorders);
    source.AppendRows(1);
    source.SetCellText(row + 1, 1, QStringLiteral("末行"));
    source.SetPrintOptions(PortraitOptions(true));
    ReportGrid(source).ShowPreview(QStringLiteral("测试报表"));

    const QString pdf = m_printing->previews.value(0);
    const QList<PdfWord> words = PdfWords(pdf);
    // Holds the indexes of the words that together make up the text, and is empty when the text is
    // not printed whole.
    const QList<int> chain = FindWhole(words, text);
    QVERIFY2(!chain.isEmpty(), "the text is not printed whole");
    QCOMPARE(words[chain.first()].page, firstPage);
    QCOMPARE(words[chain.last()].page, lastPage);
    QCOMPARE(PdfPageCount(pdf), lastPage);
    for (int page = 2; page <= lastPage; ++page)
        QVERIFY(PdfPageText(pdf, page).contains(QStringLiteral("表头"))); // headings repeated
    for (int i : chain) // each line within the value's column, right of the first (40 mm) column
        QVERIFY(words[i].box.left() > (25.4 + 40) * 72 / 25.4 && words[i].box.right() < (25.4 + 100) * 72 / 25.4);
    const QList<int> last = FindWhole(words, QStringLiteral("末行"));
    QVERIFY(!last.isEmpty());
    const PdfWord &end = words[chain.last()], &after = words[last.first()];
    // "末行" must come after the long text ends: on a later page, or below its last line with 1 pt
    // of slack.
    QVERIFY(after.page > end.page || (after.page == end.page && after.box.top() >= end.box.bottom() - 1));
}

void ReportPrinterTest::printsOnlyAfterThePrintDialogSaysYes_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("print") << true;
    QTest::newRow("cancel") << false;
}

void ReportPrinterTest::printsOnlyAfterThePrintDialogSaysYes()
{
    QFETCH(bool, answer);
    ReportSource source;
    QVERIFY(loadGood(source));
    FillNumberedRows(source, 30);
    source.SetPrintOptions(PortraitOptions(true));
    ReportGrid grid(source);
    // Only one answer is scripted. ReadyToPrint reports it, PrintReport prints only after that
    // yes, and the second PrintReport returns false.
    m_printing->answerPrintDialog(answer);

    QCOMPARE(source.ReadyToPrint(), answer);
    QCOMPARE(grid.PrintReport(QStringLiteral("客户资料")), answer);
    QCOMPARE(m_printing->prints.size(), answer ? 1 : 0);
    QVERIFY(!grid.PrintReport(QStringLiteral("客户资料"))); // a print needs its own yes
    if (!answer)
        return;
    const QString pdf = m_printing->prints[0];
    QCOMPARE(PdfTitle(pdf), QStringLiteral("客户资料"));
    // 30 numbered rows: 22 on page 1 and the other 8, with the empty row, on page 2.
    QCOMPARE(PdfPageCount(pdf), 2);
    QVERIFY(ShowsRow(PdfText(pdf), 30));
}

void ReportPrinterTest::previewPagesAndExportsPdf()
{
    ReportSource source;
    QVERIFY(loadGood(source));
    FillNumberedRows(source, 60);
    source.SetPrintOptions(PortraitOptions(true));
    ReportPreviewDialog dialog(source.sheet(), source.printOptions(), QStringLiteral("客户资料"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *pageBox = dialog.findChild<QSpinBox *>("pageBox");
    auto *view = dialog.findChild<ReportPageView *>("pages");
    // 60 rows give 3 pages, as in rowsFlowOverPagesUnderTheirHeadings.
    QCOMPARE(dialog.findChild<QLabel *>("pageCount")->text().trimmed(), QStringLiteral("共 3 页"));
    QCOMPARE(pageBox->value(), 1);

    dialog.findChild<QAction *>(QStringLiteral("末页"))->trigger();
    // The view counts pages from 0 and the spin box from 1, so the last page is 2 in the view and
    // 3 in the box.
    QCOMPARE(view->currentPage(), 2);
    QCOMPARE(pageBox->value(), 3);
    dialog.findChild<QAction *>(QStringLiteral("上一页"))->trigger();
    QCOMPARE(pageBox->value(), 2);
    pageBox->setValue(1);
    QCOMPARE(view->currentPage(), 0);

    const QString target = m_dir->filePath(QStringLiteral("导出.pdf"));
    // The scripted save dialog answers with the target path.
    m_dialogs->answer(target);
    dialog.findChild<QAction *>(QStringLiteral("导出PDF…"))->trigger();
    QCOMPARE(m_dialogs->titles, QStringList{QStringLiteral("导出PDF")});
    QCOMPARE(PdfPageCount(target), 3);
    QCOMPARE(PdfTitle(target), QStringLiteral("客户资料"));
    QVERIFY(ShowsRow(PdfPageText(target, 3), 60));
    QVERIFY(ShowsPageNumber(PdfPageText(target, 3), 3, 3));

    m_printing->answerPrintDialog(true);
    dialog.findChild<QAction *>(QStringLiteral("打印…"))->trigger();
    QCOMPARE(m_printing->prints.size(), 1);
    // Printing from the preview gives the same text as the exported PDF.
    QCOMPARE(PdfText(m_printing->prints[0]), PdfText(target));
}

void ReportPrinterTest::failedPdfExportIsReported()
{
    ReportSource source;
    QVERIFY(loadGood(source));
    ReportPreviewDialog dialog(source.sheet(), source.printOptions(), QStringLiteral("客户资料"));
    // The folder does not exist, so writing the PDF fails.
    const QString target = m_dir->filePath(QStringLiteral("没有的文件夹/导出.pdf"));
    m_dialogs->answer(target);
    m_messages->answer(AnswerOk);

    dialog.exportPdf();
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(m_messages->shown[0].text.startsWith(QStringLiteral("PDF文件没有写成：")));
    QCOMPARE(m_messages->shown[0].title, QStringLiteral("错误"));
    QCOMPARE(m_messages->shown[0].flags, MbOk | MbError);
    // The failed export leaves no file behind.
    QVERIFY(!QFile::exists(target));
}

QTEST_MAIN(ReportPrinterTest)
#include "ReportPrinterTest.moc"
