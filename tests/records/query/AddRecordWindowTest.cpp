// The add-record window opened from the menu and from a chosen grid row, on the customer table, the query
// result and other tables: its layout, what it shows first, its read-only start, and where it differs from the
// record panel (no short code, no region list, "继续" stays, "退出" closes); saving, browsing and deleting
// through it reach the customer table, the main window's tree and the grid.
#include "records/query/AddRecordWindow.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "platform/store/api/RecordStore.h"
#include "records/CustomerFixture.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridModel.h"
#include "records/query/ResultGridPage.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "support/RecordedPrinting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// The fourteen field inputs in field order, so the first label (透明标签1) titles 编辑框1 and the
// fourteenth titles 编辑框16; State and layout both walk this list.
const char *const kInputs[] = {"编辑框1", "编辑框2", "编辑框3",  "编辑框4", "编辑框5",  "编辑框6",  "编辑框7",
                               "编辑框8", "编辑框9", "编辑框13", "组合框1", "编辑框14", "编辑框15", "编辑框16"};

// Matches the caption exactly, spaces included, and returns the first such button in findChildren
// order, or nullptr when none matches.
QPushButton *Button(const QWidget *window, const QString &caption)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void Click(const QWidget *window, const QString &caption)
{
    QTest::mouseClick(Button(window, caption), Qt::LeftButton);
}

// 编辑框1 holds the first field, the customer's name, so its text tells which record the window is
// showing.
QString ShownName(const QWidget *window)
{
    return window->findChild<QLineEdit *>("编辑框1")->text();
}

// What the operator can do: "read-only" or "editable" (the inputs, photo box and photo buttons alike, or
// "mixed"), then the enabled buttons among 保存 修改 删除 继续.
QString State(const QWidget *window)
{
    // The comma makes each step add the bool as 0 or 1 and count the control, so all ends at 17:
    // fourteen inputs plus the photo box and its two buttons.
    int enabled = 0, all = 0;
    for (const char *name : kInputs)
        enabled += window->findChild<QWidget *>(name)->isEnabled(), ++all;
    for (const char *name : {"图片框2", "超级按钮1", "超级按钮2"})
        enabled += window->findChild<QWidget *>(name)->isEnabled(), ++all;
    // For example, 0 of 17 enabled gives "read-only", 17 of 17 gives "editable", and anything
    // between gives "mixed".
    QStringList state{enabled == 0 ? "read-only" : enabled == all ? "editable" : "mixed"};
    // The buttons are checked in this fixed order, so the string can be compared whole, e.g.
    // "read-only 继续".
    for (const char *caption : {"保存", "修改", "删除", "继续"})
        if (Button(window, QString::fromUtf8(caption))->isEnabled())
            state << QString::fromUtf8(caption);
    return state.join(' ');
}

} // namespace

// init and cleanup give every test its own program folder and a main window over the sample's five
// customers, so no test sees another's saves or deletions.
class AddRecordWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    // Declared after m_program so that it is destroyed first; cleanup also resets it before the
    // fixture.
    std::unique_ptr<MainWindow> m_window;

    ResultGrid *grid() const { return m_window->resultGrid(); }
    TabControl *tabs() const { return Child<TabControl>(m_window.get(), "选择夹1"); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_window.get(), "RecordPanel"); }

    // Menu "&K.添加客户"; the window it opened.
    AddRecordWindow *openFromMenu()
    {
        // The top-level windows are noted before the menu action so the new add-record window can
        // be told apart from any already open; nullptr means the action opened none.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        m_window->findChild<QAction *>("&K.添加客户")->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<AddRecordWindow *>(w); window && !before.contains(w))
                return window;
        return nullptr;
    }

    // Points the grid at the customer table, the query result of "bj" (customers 1 and 4), that result after its
    // window closed ("gone") or a table of two fields of every customer, or leaves it naming no file.
    void showInGrid(const QString &table)
    {
        // The third tab is the one that shows the grid; an empty name leaves it unshown, as in the
        // "grid never shown" row.
        if (!table.isEmpty())
            tabs()->setCurrentIndex(2);
        // "gone" first builds the same result as "cxb" so that removing it afterwards leaves the
        // grid pointing at a result file that no longer exists.
        if (table == "cxb" || table == "gone") {
            records::CopyMatchingCustomers(1, QStringLiteral("bj"));
            grid()->setProviderFile(records::QueryResultPath());
        }
        if (table == "gone") {
            records::RemoveQueryResult();
            grid()->refresh();
        } else if (table == "other") {
            auto &store = RecordStore::instance();
            store.SelectTable(records::TablePath());
            store.CopyRecords(m_program->folder.dataFile("dyk.edb"), {}, {"客户名称", "联系人"});
            grid()->setProviderFile(m_program->folder.dataFile("dyk.edb"));
        }
    }

    // The record is the grid's row number counted from 1; subtracting the first shown row turns it
    // into a row of the page model, e.g. row 2 with the first shown row 1 is page row 1. A single
    // click comes before the double click at the centre of that row's first cell.
    void doubleClickRow(int record)
    {
        QTableView *view = grid()->view();
        const QPoint at = view->visualRect(grid()->pageModel()->index(record - grid()->firstShownRow(), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    static void type(QWidget *window, const char *box, const QString &text)
    {
        auto *widget = window->findChild<QWidget *>(box);
        // A region box is typed through its line edit, since the combo box itself does not take
        // the text.
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            widget = combo->lineEdit();
        TypeText(widget, text);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>();
        m_window.reset(OpenMainWindowOver(m_program->folder, SampleCustomers()));
        QVERIFY(m_window);
    }

    void cleanup()
    {
        m_window.reset();
        CloseAllWindows();
        // A scripted answer left unused means a message box the test expected never appeared.
        QVERIFY2(m_program->allScriptedAnswersUsed(), "an answer was queued for a box that never came");
        QVERIFY2(m_program->end.codes.isEmpty(), "the program was ended");
        m_program.reset();
    }

    void layout()
    {
        AddRecordWindow *window = openFromMenu();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(613, 535));
        QCOMPARE(window->windowTitle(), QStringLiteral("添加记录"));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint); // the skin's frame
        QStringList controls;
        for (const char *name : kInputs) {
            // mapTo gives each input's place relative to the window itself, whatever widget it
            // sits in, so the expected coordinates are window coordinates.
            const QRect r(window->findChild<QWidget *>(name)->mapTo(window, QPoint()),
                          window->findChild<QWidget *>(name)->size());
            controls << QStringLiteral("%1 %2,%3,%4,%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        for (const char *name : {"按钮9", "图片框2", "超级按钮1", "超级按钮2", "外形框1", "按钮1", "按钮2", "按钮3",
                                 "按钮4", "按钮5", "按钮6", "按钮8", "按钮7"}) {
            auto *control = window->findChild<QWidget *>(name);
            const QRect r = control->geometry(); // buttons of the row inside their frame, the rest in the window
            auto *button = qobject_cast<QPushButton *>(control);
            controls << QStringLiteral("%1 %2,%3,%4,%5 %6")
                            .arg(name)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height())
                            .arg(button ? button->text() : QString());
        }
        const QStringList expected = {
            "编辑框1 82,44,480,24",
            "编辑框2 82,69,480,24",
            "编辑框3 82,94,217,24",
            "编辑框4 82,119,217,24",
            "编辑框5 82,144,217,24",
            "编辑框6 82,169,217,24",
            "编辑框7 82,195,217,24",
            "编辑框8 82,220,217,24",
            "编辑框9 82,246,217,24",
            "编辑框13 82,272,217,24",
            "组合框1 82,298,219,24",
            "编辑框14 82,322,217,24",
            "编辑框15 82,348,112,24",
            "编辑框16 82,372,479,46",
            "按钮9 195,348,80,23 查 询",
            "图片框2 315,115,248,216 ",
            "超级按钮1 323,342,88,24 加入相片",
            "超级按钮2 472,341,80,24 清除相片",
            "外形框1 8,436,592,64 ",
            "按钮1 10,17,72,32 继续",
            "按钮2 81,17,72,32 保存",
            "按钮3 152,17,72,32 浏览上一个",
            "按钮4 223,17,72,32 浏览下一个",
            "按钮5 294,17,72,32 修改",
            "按钮6 365,17,72,32 删除",
            "按钮8 436,17,72,32 打印",
            "按钮7 507,17,72,32 退出",
        };
        QCOMPARE(controls, expected);
        // Each label reads its field's title followed by a full-width colon, in the same field
        // order as kInputs.
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("透明标签%1").arg(i))->text(),
                     records::FieldTitles().at(i - 1) + QStringLiteral("："));
    }

    void opensOnTheGridsRow_data()
    {
        // For "menu" the row is made the grid's current row before the menu opens the window; for
        // "row" it is the row that is double-clicked.
        QTest::addColumn<QString>("way"); // "menu" or a chosen "row"
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        // An empty string means a window that opens with no record shown.
        QTest::addColumn<QString>("shown"); // the name shown, "-" when no window opens

        // clang-format off
        QTest::newRow("menu, grid never shown") << "menu" << "" << 0 << "";
        QTest::newRow("menu, customer table") << "menu" << "khb" << 2 << "上海长城贸易公司";
        QTest::newRow("menu, customer table, no current row") << "menu" << "khb" << 0 << "";
        // Row 2 of the "bj" result is customer 4, so the window follows the result's row and not
        // customer number 2.
        QTest::newRow("menu, query result") << "menu" << "cxb" << 2 << "新北京商贸";
        QTest::newRow("menu, query result closed") << "menu" << "gone" << 1 << "";
        QTest::newRow("menu, another table") << "menu" << "other" << 1 << "";
        QTest::newRow("row of the customer table") << "row" << "khb" << 3 << "重庆银行股份有限公司";
        QTest::newRow("row of the query result") << "row" << "cxb" << 1 << "北京华信科技有限公司";
        // A row of a table that is neither the customer table nor the query result opens no
        // window, so nothing is recorded.
        QTest::newRow("row of another table") << "row" << "other" << 1 << "-";
        // clang-format on
    }

    void opensOnTheGridsRow()
    {
        QFETCH(QString, way);
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QString, shown);
        showInGrid(table);
        auto &store = RecordStore::instance();
        store.SelectTable(records::TablePath());
        // The customer table's pointer is put at record 4 so the check at the end can prove that
        // opening the window left it there.
        store.GoTo(4);

        QStringList facts;
        const auto look = [&](QWidget *window) {
            auto *addRecord = qobject_cast<AddRecordWindow *>(window);
            // The facts are the shown name ("-" for a dialog of another kind), modality as 0 or 1,
            // the State string and whether the photo box shows a picture.
            facts << (addRecord ? ShownName(window) : "-") << QString::number(window->isModal()) << State(window)
                  << QString::number(window->findChild<PhotoBox *>("图片框2")->showsPicture());
        };
        if (way == "menu") {
            grid()->setCurrentRow(row);
            AddRecordWindow *window = openFromMenu();
            QVERIFY(window);
            look(window);
            QCOMPARE(tabs()->currentIndex(), 0);
            QVERIFY(panel()->nameBox()->isEnabled());
            // Opening from the menu sends the main window back to its first tab, with its own name
            // box enabled and holding the focus.
            QCOMPARE(m_window->focusWidget(), panel()->nameBox());
        } else {
            // The handler has to be installed before the double click, because the modal dialog
            // blocks until it is closed and the code after the click would only run afterwards.
            WhenModal(m_window.get(), [&](QWidget *dialog) {
                look(dialog);
                dialog->close();
            });
            doubleClickRow(row);
        }

        if (shown == "-") {
            QVERIFY(facts.isEmpty());
        } else {
            // In the sample, only the third customer has a photo.
            const QString photo = shown == "重庆银行股份有限公司" ? "1" : "0";
            // A row opens the window modal and the menu opens it non-modal; either way it starts
            // read-only with only 继续 enabled.
            QCOMPARE(facts, QStringList({shown, way == "row" ? "1" : "0", "read-only 继续", photo}));
        }
        store.SelectTable(records::TablePath());
        QCOMPARE(store.RecordNumber(), 4); // showing a row moves no one's customer
    }

    // A result row names its customer, not a record number: after the customer before it was deleted and it was
    // changed, its row opens it as it is stored now; a row whose customer was deleted opens nothing.
    void aResultRowOpensItsCustomer()
    {
        using records::CustomerRecords;
        showInGrid("cxb"); // customers 1 and 4
        const auto loaded = [](int number) {
            // The record number is looked up in the customer table as it stands at that moment, so
            // it counts the rows after any deletion.
            const records::CustomerId id = CustomerRecords::IdAt(number);
            return records::LoadedCustomer::Of(id, CustomerRecords::Read(id));
        };
        QCOMPARE(CustomerRecords::Delete(loaded(1)), records::WriteOutcome::Written);
        // With customer 1 deleted, the customer that was fourth now stands at number 3.
        records::LoadedCustomer fourth = loaded(3);
        RecordValues changed = CustomerRecords::Read(fourth.id);
        changed[2] = QStringLiteral("新联系人");
        QCOMPARE(CustomerRecords::Change(fourth, changed), records::WriteOutcome::Written);

        QStringList shown;
        WhenModal(m_window.get(), [&](QWidget *dialog) {
            // 编辑框3 holds the contact, the field at index 2 that was changed above.
            shown << ShownName(dialog) << dialog->findChild<QLineEdit *>("编辑框3")->text();
            dialog->close();
        });
        doubleClickRow(2);
        QCOMPARE(shown, QStringList({"新北京商贸", "新联系人"}));
        grid()->setCurrentRow(1);
        // The result's first row still names customer 1, which has been deleted, so no window
        // opens on it.
        QVERIFY(!AddRecordWindow::OpensOnRow(*grid()));
    }

    // Entered as the operator types it: no short code made, no region offered, an unknown region kept; "继续"
    // stays enabled; a save reaches the table, the main window's tree and the grid.
    void entersCustomersAsTyped()
    {
        tabs()->setCurrentIndex(2);
        AddRecordWindow *window = openFromMenu();
        Click(window, "继续");
        // 继续 turns the read-only start into an editable form, with 保存, 修改 and 继续 enabled.
        QCOMPARE(State(window), QStringLiteral("editable 保存 修改 继续"));
        auto *regionBox = window->findChild<RegionBox *>("组合框1");
        regionBox->showPopup();
        // The region list stays empty even with its popup shown.
        QCOMPARE(regionBox->count(), 0);
        regionBox->hidePopup();

        type(window, "编辑框1", QStringLiteral("火星探索公司"));
        // Typing a name fills in no short code; 编辑框15 stays empty.
        QCOMPARE(window->findChild<QLineEdit *>("编辑框15")->text(), QString());
        type(window, "组合框1", QStringLiteral("火星"));
        Click(window, "保存");
        type(window, "编辑框1", QStringLiteral("北京新客户"));
        type(window, "组合框1", QStringLiteral("北京"));
        type(window, "编辑框15", QStringLiteral("bjxkh"));
        Click(window, "保存");

        const QList<RecordValues> stored = StoredRecords(records::TablePath());
        // The five sample customers plus the two saved here; the unknown region "火星" is stored as
        // typed.
        QCOMPARE(stored.size(), 7);
        QCOMPARE(stored[5], CustomerRecord({"火星探索公司", "", "", "", "", "", "", "", "", "", "火星"}));
        // A short code typed by hand is stored as the thirteenth value.
        QCOMPARE(stored[6], CustomerRecord({"北京新客户", "", "", "", "", "", "", "", "", "", "北京", "", "bjxkh"}));
        QTreeWidgetItem *beijing =
            ChildNamed(Child<RegionTree>(m_window.get(), "树型框1"), nullptr, QStringLiteral("北京"));
        QCOMPARE(ChildTexts(beijing), QStringList{"北京新客户"});
        QCOMPARE(Child<ResultGridModel>(grid(), "gridTableModel")->rowCount(), 7);
        // Saving leaves the buttons as they were, so 继续 stays enabled for the next entry.
        QCOMPARE(State(window), QStringLiteral("editable 保存 修改 继续"));

        RecordedPrinting printing;
        Click(window, "打印");
        // RecordedPrinting collects print previews while it lives, so one click on 打印 shows
        // exactly one.
        QCOMPARE(printing.previews.size(), 1);
    }

    // "退出" and closing close the window alone and store nothing.
    void exitClosesOnlyTheWindow_data()
    {
        QTest::addColumn<bool>("byExitButton");
        QTest::newRow("退出") << true;
        QTest::newRow("closed") << false;
    }

    void exitClosesOnlyTheWindow()
    {
        QFETCH(bool, byExitButton);
        // A QPointer becomes null when the window is deleted, which lets the check below see that
        // the window was destroyed.
        QPointer<AddRecordWindow> window = openFromMenu();
        Click(window, "继续");
        type(window, "编辑框1", QStringLiteral("未保存的客户"));
        type(window, "组合框1", QStringLiteral("北京"));
        if (byExitButton)
            Click(window, "退出");
        else
            window->close();
        // QTRY_VERIFY waits, because the window may be deleted only later in the event loop.
        QTRY_VERIFY(!window);
        QVERIFY(m_window->isVisible());
        // The five sample customers are still the only ones stored, so the typed customer was
        // never saved.
        QCOMPARE(StoredCustomerNames().size(), 5);
    }

    // Opened on a result row it shows the result's record; browsing and deleting then work on the customer
    // table from wherever its pointer stands, and the result stays as it was.
    void browsesTheCustomerTableAfterAResultRow()
    {
        // 按钮4 is 浏览下一个, so two clicks move the panel and the table's pointer from customer 1 to
        // customer 3.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(panel()->findChild<QPushButton *>("按钮4"), Qt::LeftButton);
        QCOMPARE(panel()->nameBox()->text(), QStringLiteral("重庆银行股份有限公司"));
        showInGrid("cxb");

        QStringList shown;
        WhenModal(m_window.get(), [&](QWidget *dialog) {
            shown << ShownName(dialog);
            // Browsing starts from the table's pointer at customer 3, not from the shown result
            // record, so the previous record is customer 2.
            Click(dialog, "浏览上一个");
            shown << ShownName(dialog);
            // The answer has to be queued before 删除 is clicked, because the confirmation box comes
            // up inside the click.
            m_program->messages.answer(platform::AnswerOk);
            Click(dialog, "删除");
            Click(dialog, "浏览下一个");
            shown << ShownName(dialog);
            dialog->close();
        });
        doubleClickRow(2);

        QCOMPARE(shown, QStringList({"新北京商贸", "上海长城贸易公司", "重庆银行股份有限公司"}));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown[0].text, QStringLiteral("你确认要删除信息吗？"));
        // Only customer 2, the record shown when 删除 was pressed, is gone.
        QCOMPARE(StoredCustomerNames(),
                 QStringList({"北京华信科技有限公司", "重庆银行股份有限公司", "新北京商贸", "杭州西湖食品厂"}));
        // The result file and the grid each keep their two rows after the deletion.
        QCOMPARE(StoredRecords(records::QueryResultPath()).size(), 2);
        QCOMPARE(Child<ResultGridModel>(grid(), "gridTableModel")->rowCount(), 2);
    }
};

QTEST_MAIN(AddRecordWindowTest)
#include "AddRecordWindowTest.moc"
