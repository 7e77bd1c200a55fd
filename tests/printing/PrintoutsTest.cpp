// The printouts as the operator starts them from the main window, read back from the PDF files of their
// previews and prints: the customer list over several pages, the labels with their shading, the print menu
// printing whatever the last preview prepared, a template that fails, the print dialog cancelled, the record
// sheet of the boxes on screen with its dark-red values and photo, and the query list.
#include "Customers.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/widgets/Fonts.h"
#include "printing/PrintCommands.h"
#include "printing/PrintTemplates.h"
#include "records/editor/RecordPanel.h"
#include "records/query/AddRecordWindow.h"
#include "records/query/QueryWindow.h"
#include "support/RecordedPrinting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace platform;

namespace {

// The five company fields that init writes before the main window opens. The printouts are checked
// for the name (inside the title 甲乙商贸客户资料), the address, the contact and the mobile number, and
// queryListOfTheResultTable reuses entries 1 to 4.
const QStringList kCompany = {"甲乙商贸", "北京市海淀区", "010-62345678", "张三", "13900001111"};
// The text of the error box that two tests expect whenever a report template cannot be opened.
const QString kTemplateFailure = QStringLiteral("打开Tallyfern模板失败!");

// A plain pure-blue picture, so that the Blue test below can tell on a rendered record sheet
// whether the photo was drawn.
QByteArray BluePhoto()
{
    return PictureBytes(60, 80, QColor(0, 0, 255), "PNG");
}

// How many pixels of a page pass the test.
int CountPixels(const QImage &page, const std::function<bool(QRgb)> &test)
{
    // Calls the test once for every pixel through QImage::pixel, so the cost grows with the square
    // of the render resolution.
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += test(page.pixel(x, y)) ? 1 : 0;
    return n;
}

// Red well above green, green and blue alike: dark-red text and its anti-aliased edges, but neither black text
// nor the greys, blues and skin tones of the test photo.
bool DarkRed(QRgb p)
{
    // Worked cases: dark red (139,0,0) gives 139 > 60 and |0-0| < 16, so it passes. Black (0,0,0)
    // fails because 0 is not above 60. Blue (0,0,255) fails on red minus green, and so does silver
    // (192,192,192).
    return qRed(p) - qGreen(p) > 60 && qAbs(qGreen(p) - qBlue(p)) < 16;
}
// Matches only colours within 3 of 192 on every channel, such as (192,192,192). Most anti-aliased
// edges fall outside this, so the count mostly measures filled shading.
bool Silver(QRgb p)
{
    return qAbs(qRed(p) - 192) < 4 && qAbs(qGreen(p) - 192) < 4 && qAbs(qBlue(p) - 192) < 4;
}
bool Blue(QRgb p)
{
    // (0,0,255) passes. Silver fails on blue, and dark red fails on red and on blue.
    return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}

} // namespace

// Each test gets new fixtures from init, and cleanup destroys them, so the recorded previews and
// prints always start empty.
class PrintoutsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole run, before the first init.
    void initTestCase() { InstallFontSubstitutions(); }
    void init();
    void cleanup();
    void longListRepeatsItsHeadings();
    void printMenuPrintsTheLastPreview_data();
    void printMenuPrintsTheLastPreview();
    void printDialogCancelledPrintsNothing();
    void failedTemplateKeepsTheOldReport_data();
    void failedTemplateKeepsTheOldReport();
    void withoutTemplateTheButtonsShowNothing_data();
    void withoutTemplateTheButtonsShowNothing();
    void labelsAreShadedAndNeverSplit();
    void recordSheetOfTheBoxesOnScreen_data();
    void recordSheetOfTheBoxesOnScreen();
    void queryListOfTheResultTable();
    void queryAndAddRecordWindowsPrint();

private:
    void trigger(const char *caption) const
    {
        // The caption arrives as UTF-8 bytes and is converted with fromUtf8, so that the Chinese
        // menu text matches the action's object name.
        Child<QMenu>(m_window, "打印菜单")->findChild<QAction *>(QString::fromUtf8(caption))->trigger();
    }
    // QList::value returns an empty QString for index -1, so this gives an empty path when no
    // preview was recorded instead of asserting.
    QString lastPreview() const { return m_printing->previews.value(m_printing->previews.size() - 1); }

    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordedPrinting> m_printing;
    MainWindow *m_window = nullptr;
};

void PrintoutsTest::init()
{
    // Order: program fixture first, then the print recorder, then the company file, then the main
    // window. The window is opened last, over the data written before it.
    m_program = std::make_unique<ProgramTestFixture>();
    m_printing = std::make_unique<RecordedPrinting>();
    WriteCompanyFile(kCompany);
    m_window = OpenMainWindow();
}

void PrintoutsTest::cleanup()
{
    CloseAllWindows();
    // Both flags are read before the fixtures are destroyed. They are checked only afterwards,
    // because a failing QVERIFY2 returns from cleanup and would otherwise leave the fixtures alive
    // for the next test.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    const bool printAnswersUsed = m_printing->allAnswersUsed();
    m_printing.reset();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
    QVERIFY2(printAnswersUsed, "a print dialog answer was never asked for");
}

void PrintoutsTest::longListRepeatsItsHeadings()
{
    // Forty customers are enough to push the list past one page, which the next check requires.
    AddCustomers(40);
    trigger("普打印预览");
    const QString pdf = lastPreview();
    const int pages = PdfPageCount(pdf);
    QVERIFY(pages >= 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        QVERIFY(text.contains(QStringLiteral("甲乙商贸客户资料")));
        QVERIFY(text.contains(QStringLiteral("公司地址：北京市海淀区")));
        QVERIFY(text.contains(QStringLiteral("联系人:张三")));
        QVERIFY(text.contains(QStringLiteral("所属地区")));
        // Spaces are removed first, so spacing in the extracted text does not matter. For example,
        // page 2 of 3 must contain 第2页共3页.
        QVERIFY(QString(text).remove(' ').contains(QStringLiteral("第%1页共%2页").arg(page).arg(pages)));
    }
    // The trailing space keeps this from matching 客户10 through 客户19. Together with the next two
    // checks, it shows the list keeps record order across pages.
    QVERIFY(PdfPageText(pdf, 1).contains(QStringLiteral("客户1 ")));
    QVERIFY(!PdfPageText(pdf, 1).contains(QStringLiteral("客户40")));
    QVERIFY(PdfPageText(pdf, pages).contains(QStringLiteral("客户40")));
    QVERIFY(PdfText(pdf).contains(QStringLiteral("40-14"))); // the last field of the last customer
    QVERIFY(!PdfText(pdf).contains(QStringLiteral("1-15"))); // no photo column
}

void PrintoutsTest::printMenuPrintsTheLastPreview_data()
{
    QTest::addColumn<QStringList>("previews"); // preview commands, in order
    QTest::addColumn<QString>("print");
    QTest::addColumn<bool>("labelsPrinted");
    // Each row lists the previews in order, then the print command. Labels are printed exactly
    // when the last preview was the labels, whichever print command is used. For example, "list
    // after labels, 签打印" prints the list.
    QTest::newRow("list, 普打印") << QStringList{"普打印预览"} << "普打印" << false;
    QTest::newRow("list, 签打印") << QStringList{"普打印预览"} << "签打印" << false;
    QTest::newRow("labels, 签打印") << QStringList{"便签打印预览"} << "签打印" << true;
    QTest::newRow("labels after list, 普打印") << QStringList{"普打印预览", "便签打印预览"} << "普打印" << true;
    QTest::newRow("list after labels, 签打印") << QStringList{"便签打印预览", "普打印预览"} << "签打印" << false;
}

void PrintoutsTest::printMenuPrintsTheLastPreview()
{
    QFETCH(QStringList, previews);
    QFETCH(QString, print);
    QFETCH(bool, labelsPrinted);
    // Two customers, so that the label number 【2】 can appear.
    AddCustomers(2);
    for (const QString &preview : previews)
        trigger(preview.toUtf8().constData());
    // The answer is queued before the print command, so the recorded dialog accepts. Cleanup fails
    // if this answer is never asked for.
    m_printing->answerPrintDialog(true);
    trigger(print.toUtf8().constData());

    QCOMPARE(m_printing->prints.size(), 1);
    const QString pdf = m_printing->prints[0];
    QCOMPARE(PdfTitle(pdf), QStringLiteral("甲乙商贸客户资料"));
    const QString text = PdfText(pdf);
    // 【2】 and 电子信箱： appear only on labels. 联系人手机 followed by a space appears only as a list
    // heading. 拼音简码 and the last field of customer 2 appear in both.
    QCOMPARE(text.contains(QStringLiteral("【2】")), labelsPrinted);
    QCOMPARE(text.contains(QStringLiteral("电子信箱：")), labelsPrinted);
    QCOMPARE(text.contains(QStringLiteral("拼音简码")), true); // a list heading, a label caption
    QCOMPARE(text.contains(QStringLiteral("联系人手机 ")), !labelsPrinted);
    QVERIFY(text.contains(FieldValue(2, 14)));
}

void PrintoutsTest::printDialogCancelledPrintsNothing()
{
    AddCustomers(2);
    trigger("普打印预览");
    // A refused dialog must leave no print. Cleanup still requires that the dialog was asked.
    m_printing->answerPrintDialog(false);
    trigger("普打印");
    QVERIFY(m_printing->prints.isEmpty());
}

void PrintoutsTest::failedTemplateKeepsTheOldReport_data()
{
    QTest::addColumn<QByteArray>("damage"); // empty: the file is deleted
    // The rows are a deleted label template, a truncated JSON document and a version this build
    // rejects.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("damaged") << QByteArray("{\"format\": \"tallyfern-report\", \"version\": 1, \"columns\": [");
    QTest::newRow("newer version") << QByteArray("{\"format\": \"tallyfern-report\", \"version\": 9}");
}

void PrintoutsTest::failedTemplateKeepsTheOldReport()
{
    QFETCH(QByteArray, damage);
    AddCustomers(2);
    // The list preview comes first, so that a report is already prepared when the label template
    // fails.
    trigger("普打印预览");
    QFile labels(printing::DataFile(printing::kLabelTemplate));
    if (damage.isEmpty())
        QVERIFY(labels.remove());
    else
        QVERIFY(labels.open(QIODevice::WriteOnly | QIODevice::Truncate) && labels.write(damage) == damage.size());
    // Closing flushes the damaged bytes before the program reads the template. For the deleted
    // file it does nothing.
    labels.close();
    // Queued for the one error box expected below.
    m_program->messages.answer(AnswerOk);

    trigger("便签打印预览");
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kTemplateFailure);
    QCOMPARE(m_program->messages.shown[0].title, QStringLiteral("错误"));
    QCOMPARE(m_program->messages.shown[0].flags, MbOk | MbError);
    // A second preview is still recorded, and its text equals the first, so the failed load kept
    // the list report.
    QCOMPARE(m_printing->previews.size(), 2);
    QCOMPARE(PdfText(m_printing->previews[1]), PdfText(m_printing->previews[0])); // the list again

    m_printing->answerPrintDialog(true);
    trigger("签打印");
    // 签打印 then prints that list: customer 2 is there, but no label number 【1】.
    QVERIFY(!PdfText(m_printing->prints.value(0)).contains(QStringLiteral("【1】")));
    QVERIFY(PdfText(m_printing->prints.value(0)).contains(QStringLiteral("客户2")));
}

void PrintoutsTest::withoutTemplateTheButtonsShowNothing_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<bool>("recordSheet"); // else the query list
    // Each row deletes one template. Its own button must then show the template error and record
    // no preview.
    QTest::newRow("record sheet") << printing::kSheetTemplate << true;
    QTest::newRow("query list") << printing::kListTemplate << false;
}

void PrintoutsTest::withoutTemplateTheButtonsShowNothing()
{
    QFETCH(QString, templateName);
    QFETCH(bool, recordSheet);
    QVERIFY(QFile::remove(printing::DataFile(templateName)));
    m_program->messages.answer(AnswerOk);
    if (recordSheet)
        QTest::mouseClick(
            Child<RecordPanel>(m_window, "RecordPanel")->findChild<QPushButton *>(QStringLiteral("按钮8")),
            Qt::LeftButton);
    else
        printing::PrintQueryList({});
    QCOMPARE(m_program->messages.shown.size(), 1);
    QCOMPARE(m_program->messages.shown[0].text, kTemplateFailure);
    QCOMPARE(m_program->messages.shown[0].flags, MbOk | MbError);
    QVERIFY(m_printing->previews.isEmpty());
}

void PrintoutsTest::labelsAreShadedAndNeverSplit()
{
    // Ten customers must spread over at least three pages of labels.
    AddCustomers(10);
    trigger("便签打印预览");
    const QString pdf = lastPreview();
    const int pages = PdfPageCount(pdf);
    QVERIFY(pages >= 3);
    QSet<QString> numbers;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf, page);
        // Every label opens with 【 and has 备注： as its last caption. Equal counts on each page mean
        // no label is cut across a page break.
        QCOMPARE(text.count(QStringLiteral("【")), text.count(QStringLiteral("备注：")));
        QVERIFY(text.contains(QStringLiteral("甲乙商贸客户资料")));
        // Collects label numbers page by page. The brackets keep 【1】 from matching 【10】, so ten
        // distinct numbers mean no label is missing.
        for (int k = 1; k <= 10; ++k)
            if (text.contains(QStringLiteral("【%1】").arg(k)))
                numbers << QString::number(k);
    }
    QCOMPARE(numbers.size(), 10);
    // Exactly one preview, zoomed to page width.
    QCOMPARE(m_printing->previewZooms, QList<int>{PrintOptions::kZoomPageWidth}); // like the list
    const QImage page1 = PdfPageImage(pdf, 1);
    // For example, a page 600 pixels wide needs more than 2400 silver pixels.
    QVERIFY(CountPixels(page1, Silver) > page1.width() * 4); // four shaded lines a label, across the sheet
    // Labels carry no dark-red values, unlike the record sheet.
    QCOMPARE(CountPixels(page1, DarkRed), 0);
}

void PrintoutsTest::recordSheetOfTheBoxesOnScreen_data()
{
    QTest::addColumn<bool>("clearPhoto");
    QTest::addColumn<bool>("fromToolbar");
    // Rows: the photo kept and printed from the panel; the photo cleared on screen; the print
    // started from the toolbar.
    QTest::newRow("with its photo, from the panel") << false << false;
    QTest::newRow("photo cleared on screen") << true << false;
    QTest::newRow("from the toolbar") << false << true;
}

void PrintoutsTest::recordSheetOfTheBoxesOnScreen()
{
    QFETCH(bool, clearPhoto);
    QFETCH(bool, fromToolbar);
    AddRecords(records::TablePath(), {Customer(1, BluePhoto())});
    RecordPanel *panel = Child<RecordPanel>(m_window, "RecordPanel");
    // Inputs are enabled before the name box is edited.
    panel->setInputsEnabled(true);
    panel->openCustomer(records::CustomerRecords::IdAt(1));
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("编辑框1"));
    // The name is replaced on screen but not saved. The sheet must show the typed name and not the
    // stored FieldValue(1, 1).
    name->clear();
    TypeText(name, QStringLiteral("改过的名字")); // not saved
    if (clearPhoto)
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("超级按钮2")), Qt::LeftButton);

    if (fromToolbar) {
        // Tab 0 is made current before toolbar button 4 is clicked.
        Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(0);
        m_window->toolbarClicked(4);
    } else {
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("按钮8")), Qt::LeftButton);
    }
    QCOMPARE(m_printing->previews.size(), 1);
    const QString text = PdfText(lastPreview());
    QVERIFY(text.contains(QStringLiteral("甲乙商贸客户资料")));
    QVERIFY(text.contains(QStringLiteral("改过的名字")));
    QVERIFY(!text.contains(FieldValue(1, 1)));
    QVERIFY(text.contains(QStringLiteral("联系人手机")));
    QVERIFY(text.contains(FieldValue(1, 12)));
    QVERIFY(!text.contains(FieldValue(1, 13))); // the short code
    // The page is rendered at 150, and the pixel thresholds below (1000 dark red, 500 blue) are
    // counts at that resolution.
    const QImage page = PdfPageImage(lastPreview(), 1, 150);
    QVERIFY(CountPixels(page, DarkRed) > 1000);
    // Blue is found exactly when the photo was left on screen.
    QCOMPARE(CountPixels(page, Blue) > 500, !clearPhoto);
}

void PrintoutsTest::queryListOfTheResultTable()
{
    AddCustomers(3);
    auto &store = RecordStore::instance();
    store.SelectTable(records::TablePath());
    // Copies every customer except record 1 into cxb.edb, the result table that the query list
    // prints.
    store.CopyRecords(printing::DataFile("cxb.edb"), [&store] { return store.RecordNumber() != 1; });
    // The company name is written empty while the other four fields are kept. The title check
    // below is the text expected in that case.
    WriteCompanyFile({"", kCompany[1], kCompany[2], kCompany[3], kCompany[4]});

    printing::PrintQueryList();
    const QString text = PdfText(lastPreview());
    QVERIFY(text.contains(QStringLiteral("????...客户资料")));
    QVERIFY(text.contains(QStringLiteral("13900001111")));
    // Records 2 and 3 are listed and record 1 is not.
    QVERIFY(text.contains(FieldValue(2, 1)) && text.contains(FieldValue(3, 14)));
    QVERIFY(!text.contains(FieldValue(1, 1)));
}

// The query window's "打 印" lists the result of its query; the add-record window's "打印" prints the record
// sheet of its own boxes as they stand.
void PrintoutsTest::queryAndAddRecordWindowsPrint()
{
    AddCustomers(3);
    // Tab 2 holds 超级按钮3, which opens the query window.
    Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(2);
    for (int opened = 1; opened <= 2; ++opened) { // opening it again shows the same window, printing once
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("超级按钮3")), Qt::LeftButton);
        auto *query = m_window->findChild<QueryWindow *>();
        QVERIFY(query);
        // Queries field 0 for customer 2's first field (超级按钮1), then prints (超级按钮2). The preview
        // count must equal the pass number, so each print adds exactly one preview.
        query->findChild<QComboBox *>(QStringLiteral("组合框1"))->setCurrentIndex(0);
        query->findChild<QLineEdit *>(QStringLiteral("编辑框1"))->setText(FieldValue(2, 1));
        QTest::mouseClick(query->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        QTest::mouseClick(query->findChild<QPushButton *>(QStringLiteral("超级按钮2")), Qt::LeftButton);
        QCOMPARE(m_printing->previews.size(), opened);
        const QString text = PdfText(lastPreview());
        // Prints the extracted text when the check fails.
        QVERIFY2(text.contains(FieldValue(2, 4)), qPrintable(text));
        QVERIFY(!text.contains(FieldValue(3, 4)));
    }

    // The add-record window is a top-level widget that is not a child of the main window. It is
    // found as the one AddRecordWindow missing from this snapshot.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    m_window->findChild<QAction *>(QStringLiteral("&K.添加客户"))->trigger();
    AddRecordWindow *added = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<AddRecordWindow *>(w); window && !before.contains(w))
            added = window;
    QVERIFY(added);
    QTest::mouseClick(added->findChild<QPushButton *>(QStringLiteral("按钮1")), Qt::LeftButton); // 继续
    TypeText(added->findChild<QLineEdit *>(QStringLiteral("编辑框1")), QStringLiteral("窗口里的名字"));
    // 按钮8 prints the sheet of the window's own boxes, so the typed name must appear in the third
    // preview.
    QTest::mouseClick(added->findChild<QPushButton *>(QStringLiteral("按钮8")), Qt::LeftButton);
    QCOMPARE(m_printing->previews.size(), 3);
    QVERIFY(PdfText(lastPreview()).contains(QStringLiteral("窗口里的名字")));
}

QTEST_MAIN(PrintoutsTest)
#include "PrintoutsTest.moc"
