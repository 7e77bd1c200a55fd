// The import window: the preview with the field of each column, the encoding switch, the questions about new
// regions and existing names with their exact texts, "取消" during a long import, and the main window's menu item
// that brings the new regions into the region box and the tree.
#include "records/exchange/ImportWindow.h"
#include "app/MainWindow.h"
#include "platform/text/GbkText.h"
#include "records/CustomerFixture.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using platform::AnswerOk;
using platform::AnswerYes;

// Each test gets a fresh fixture whose region table holds only 北京, so any other region named in a
// file counts as new. Cleanup closes every window and then checks that each answer a test scripted
// was used up.
class ImportWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    // The name is appended directly to whatever runDirectory() returns.
    QString path(const QString &name) const { return m_program->folder.runDirectory() + name; }

    // Returns null when the file cannot be written or when InspectImportFile returns a non-empty
    // text. The QVERIFY(window) in each test therefore catches both cases. The window has no
    // parent, so the returned pointer is its only owner.
    std::unique_ptr<ImportWindow> openOn(const QByteArray &content)
    {
        if (!WriteFileBytes(path("客户.csv"), content))
            return nullptr;
        records::ImportSource source;
        if (!records::InspectImportFile(path("客户.csv"), source).isEmpty())
            return nullptr;
        return std::make_unique<ImportWindow>(source, nullptr);
    }
    // Field boxes are named 字段 followed by a 1-based column number: a four-column file has 字段1 to
    // 字段4.
    static QComboBox *fieldBox(ImportWindow *window, int column)
    {
        return Child<QComboBox>(window, QStringLiteral("字段%1").arg(column).toUtf8().constData());
    }
    // Lists the texts of the messages in the order they were shown. Tests compare the whole list,
    // so an extra or missing message fails them as well.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ShownMessage &m : m_program->messages.shown)
            texts << m.text;
        return texts;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""}});
    }
    void cleanup()
    {
        CloseAllWindows();
        // The result is read before the reset because the fixture holds the answers. The check
        // comes after the reset so that a failing QVERIFY, which returns at once, still leaves the
        // fixture torn down.
        const bool used = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY(used);
    }

    // A GB18030 file with semicolons: both recognised, the headings matched, an unknown heading left out.
    void previewsTheFile()
    {
        // The bytes are GBK-encoded with semicolons, and the window must detect both. 生日 matches
        // no field, so column 3 is left out. 0139 must keep its leading zero in the preview.
        auto window = openOn(platform::ToGbk(QStringLiteral("姓名;手机;生日;地区\n华信;0139;1月1日;北京\n")));
        QVERIFY(window);
        QCOMPARE(Child<QComboBox>(window.get(), "编码组合框")->currentText(), QStringLiteral("GB18030"));
        QCOMPARE(Child<QComboBox>(window.get(), "分隔符组合框")->currentText(), QStringLiteral("分号"));
        auto *table = Child<QTableWidget>(window.get(), "预览表格");
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("生日"));
        QCOMPARE(fieldBox(window.get(), 1)->currentText(), QStringLiteral("客户名称"));
        QCOMPARE(fieldBox(window.get(), 2)->currentText(), QStringLiteral("联系人手机"));
        QCOMPARE(fieldBox(window.get(), 3)->currentText(), QStringLiteral("（不导入）"));
        QCOMPARE(fieldBox(window.get(), 4)->currentText(), QStringLiteral("所属地区"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("0139"));
        QCOMPARE(Child<QComboBox>(window.get(), "地区组合框")->currentText(), QStringLiteral("（新建为一级地区）"));
    }

    // Read as UTF-8, the same file is refused until the operator switches back.
    void switchingTheEncodingRereadsThePreview()
    {
        auto window = openOn(platform::ToGbk(QStringLiteral("名称,地区\n华信,北京\n")));
        QVERIFY(window);
        m_program->messages.answer(AnswerOk);
        Child<QComboBox>(window.get(), "编码组合框")->setCurrentIndex(0);
        QCOMPARE(shownTexts(), QStringList{"第 1 行不是有效的 UTF-8 文本。请把编码换成 GB18030 再试。"});
        QVERIFY(!Child<QPushButton>(window.get(), "导入按钮")->isEnabled());
        Child<QComboBox>(window.get(), "编码组合框")->setCurrentIndex(1);
        QVERIFY(Child<QPushButton>(window.get(), "导入按钮")->isEnabled());
        QCOMPARE(Child<QTableWidget>(window.get(), "预览表格")->item(1, 0)->text(), QStringLiteral("华信"));
    }

    // New regions and existing names are asked about; a column the operator leaves out is not imported.
    void importsAfterTheQuestions()
    {
        AddRecords(records::TablePath(), {CustomerRecord({"甲", "", "", "", "", "", "", "", "", "", "北京"})});
        auto window = openOn("名称,地址,地区\n甲,一路,北京\n乙,二路,海南\n丙,三路,西藏\n");
        QVERIFY(window);
        // Index 0 of a field box leaves the column out, so the 地址 column is not imported. This is
        // checked below by 乙's empty stored address.
        fieldBox(window.get(), 2)->setCurrentIndex(0);
        QList<records::ImportOutcome> heard;
        connect(window.get(), &ImportWindow::imported, this,
                [&](const records::ImportOutcome &outcome) { heard << outcome; });
        // The answers are used in the order the messages appear. OK creates 海南 and 西藏, Yes skips 甲
        // because that name is already stored, and the last OK closes the summary.
        m_program->messages.answer(AnswerOk);
        m_program->messages.answer(AnswerYes);
        m_program->messages.answer(AnswerOk);
        QTest::mouseClick(Child<QPushButton>(window.get(), "导入按钮"), Qt::LeftButton);

        QCOMPARE(shownTexts(), (QStringList{"文件中有 2 个地区尚不存在：海南、西藏。\n把它们新建为一级地区并导入吗？",
                                            "有 1 位客户的名称已经存在：甲。\n按“是”跳过这些客户，按“否”照样导入。",
                                            "已导入 2 位客户，跳过 1 位（名称重复）"}));
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].createdRegions, (QStringList{"海南", "西藏"}));
        // The first 甲 is the one stored before the import. Only 乙 and 丙 come from the file.
        QCOMPARE(StoredCustomerNames(), (QStringList{"甲", "乙", "丙"}));
        // Record 1 is 乙 and its value 1 is the address, which is empty because that column was
        // left out.
        QCOMPARE(StoredCustomers().at(1).at(1).toString(), QString());
        QCOMPARE(regions::RegionNames(1), (QStringList{"北京", "海南", "西藏"}));
    }

    void refusesAPlanWithoutNameOrRegion_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name column") << QByteArray("地址,地区\n一路,北京\n") << "请为“客户名称”选定一列。";
        QTest::newRow("no region column, none picked")
            << QByteArray("名称,地址\n甲,一路\n") << "请为“所属地区”选定一列，或选一个地区让客户归入。";
    }
    // Each data row is a file that lacks one required column. The single OK dismisses the refusal,
    // and nothing may be stored.
    void refusesAPlanWithoutNameOrRegion()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        auto window = openOn(content);
        QVERIFY(window);
        m_program->messages.answer(AnswerOk);
        QTest::mouseClick(Child<QPushButton>(window.get(), "导入按钮"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(records::CustomerRecords::Count(), 0);
    }

    // "取消" while the rows are being added: nothing is imported, and the window stays for another try.
    void cancelsALongImport()
    {
        // The first ten rows name 北京 and the other 19990 name 海南. So only one new region is asked
        // about, and the import runs long enough for the progress bar to move while rows are
        // added.
        QByteArray csv = "名称,地区\n";
        for (int i = 0; i < 20000; ++i)
            csv += QStringLiteral("客户%1,%2\n").arg(i).arg(i < 10 ? "北京" : "海南").toUtf8();
        auto window = openOn(csv);
        QVERIFY(window);
        auto *cancel = Child<QPushButton>(window.get(), "取消按钮");
        // Once the question about the new region was answered, the rows are being added: then "取消" is clicked.
        connect(Child<QProgressBar>(window.get(), "进度条"), &QProgressBar::valueChanged, this, [&](int value) {
            if (!m_program->messages.shown.isEmpty() && value > 0)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        // Any emission of imported fails the test, since a cancelled import must not report an
        // outcome.
        connect(window.get(), &ImportWindow::imported, this, [] { QFAIL("imported"); });
        m_program->messages.answer(AnswerOk); // create 海南
        // This answer dismisses the message that says the import was cancelled.
        m_program->messages.answer(AnswerOk);
        QTest::mouseClick(Child<QPushButton>(window.get(), "导入按钮"), Qt::LeftButton);
        QCOMPARE(shownTexts(), (QStringList{"文件中有 1 个地区尚不存在：海南。\n把它们新建为一级地区并导入吗？",
                                            "导入已取消，没有导入任何客户。"}));
        QCOMPARE(records::CustomerRecords::Count(), 0);
        // 海南 was created after the question but is gone again, so the cancel also undoes the new
        // region.
        QCOMPARE(regions::RegionNames(), QStringList{"北京"});
        // The import button is enabled again, so the window is ready for another try.
        QVERIFY(Child<QPushButton>(window.get(), "导入按钮")->isEnabled());
    }

    // From the menu of the main window: the created regions appear in the region box and as roots of the tree.
    void mainWindowMenuImportsAndShowsTheRegions()
    {
        std::unique_ptr<MainWindow> main(OpenMainWindowOver(m_program->folder, {}));
        QVERIFY(main);
        QVERIFY(WriteFileBytes(path("新客户.csv"), "客户名称,所属地区\n华信,海南\n"));
        // Supplies the path the file dialog returns. The dialog's title is checked after the menu
        // item has run.
        m_program->dialogs.answer(path("新客户.csv"));
        // One answer confirms creating 海南 and the other dismisses the summary.
        m_program->messages.answer(AnswerOk);
        m_program->messages.answer(AnswerOk);
        // The import window is opened modally while trigger() runs, so its button can only be
        // clicked from this handler.
        WhenModal(this,
                  [](QWidget *dialog) { QTest::mouseClick(Child<QPushButton>(dialog, "导入按钮"), Qt::LeftButton); });
        Child<QAction>(main.get(), "导入客户…")->trigger();
        QCOMPARE(m_program->dialogs.titles, QStringList{"导入客户"});
        QCOMPARE(shownTexts().last(), QStringLiteral("已导入 1 位客户"));
        QCOMPARE(StoredCustomerNames(), QStringList{"华信"});
        QVERIFY(ItemTexts(Child<RecordPanel>(main.get(), "RecordPanel")->regionBox()).contains("海南"));
        // The created region is added as the last root of the first tree.
        QCOMPARE(RootTexts(Child<RegionTree>(main.get(), "树型框1")).last(), QStringLiteral("海南"));
    }
};

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
