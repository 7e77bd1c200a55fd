// The record panel's writes, driven through its buttons and boxes: saving with the region tree update,
// changing and deleting with their confirmations, the refusals with their messages, and writes refused when the
// customer shown is not the one loaded. What reached the customer table is read back from the file with a record
// store of its own.
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "records/editor/PhotoBox.h"
#include "records/editor/RecordPanelFixture.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using platform::RecordValues;

namespace {

// The single text shown for every save refusal, whether the name, the region or both are missing;
// the three save rows in refusals_data share it, so they cannot drift apart.
const char *const kSaveRefusal = "信息不完,你至少应该保证客户名称和地区内有内容？";

} // namespace

// Each slot builds its own window through openMainWindow with the customers it needs. It drives
// the window with run() steps and clicks, then compares StoredCustomers() and the boxes recorded
// in m_program->messages. Answers for confirmation boxes are queued before the click that raises
// them, either through messages.answer or through an "ok" or "cancel" step.
class RecordPanelWritesTest : public RecordPanelFixture {
    Q_OBJECT

private slots:
    // Every input reaches its field exactly as typed, the photo included; the panel is emptied for the next
    // customer, the focus goes back to the name and the status bar says who was saved.
    void saveStoresWhatTheBoxesHold_data()
    {
        // Only the name varies between rows, because every other input is fixed in the test body;
        // each row is a way a name must be stored as typed.
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary name") << "北京华联商贸有限公司";
        QTest::newRow("name of only spaces") << "   ";
        QTest::newRow("spaces kept around a name") << " 天津港 ";
    }
    void saveStoresWhatTheBoxesHold()
    {
        QFETCH(QString, name);
        // The window starts with an empty customer table, so the saved record is the only one read
        // back.
        QVERIFY(openMainWindow({}));
        QVERIFY(run({"继续"}));
        RecordValues expected;
        // The expected record is built in input order, one value per entry of kInputNames. Index 0
        // gets the row's name, index 10 gets a region, and the others get "值N " with a trailing
        // space (for example, i = 4 gives "值5 "), which checks that trailing spaces survive.
        for (int i = 0; i < 14; ++i) {
            const QString text = i == 0    ? name
                                 : i == 10 ? QStringLiteral("石家庄")
                                           : QStringLiteral("值%1 ").arg(i + 1);
            // The last input is a multi-line box, so its text, which holds a line break, goes
            // through TypeText instead of a "name=text" step.
            if (i == 13)
                TypeText(control<QPlainTextEdit>(kInputNames[i]), "第一行\n第二行");
            else
                QVERIFY(run({QString::fromUtf8(kInputNames[i]) + "=" + text}));
            expected << (i == 13 ? QStringLiteral("第一行\n第二行") : text);
        }
        // The photo becomes the fifteenth value; its bytes are no image, so this checks that they
        // are stored exactly as given.
        expected << QByteArray("not really a picture");
        panel()->photoBox()->setPhoto(expected.last().toByteArray());
        QVERIFY(click("保存"));
        // A valid save shows no box at all, even when the name is only spaces.
        QVERIFY(m_program->messages.shown.isEmpty());
        // Exactly one record reaches the table, equal field for field to what was typed.
        QCOMPARE(StoredCustomers(), QList<RecordValues>{expected});
        QVERIFY(panelEmpty());
        // QTRY_COMPARE retries while events are processed, so a focus change that arrives after
        // the click is still seen.
        QTRY_COMPARE(QApplication::focusWidget(), edit("编辑框1"));
        // The notice is the fixed prefix followed by the name as typed, spaces included.
        QCOMPARE(Child<StatusBar>(m_window, "状态条1")->notice(), QStringLiteral("已保存客户 ") + name);
    }

    void saveSameNameTwice()
    {
        QVERIFY(openMainWindow({}));
        // The second save of an identical name and region is accepted and stored as a separate
        // record, so names need not be unique.
        QVERIFY(run({"继续", "编辑框1=甲公司", "组合框1=北京", "保存", "编辑框1=甲公司", "组合框1=北京", "保存"}));
        QCOMPARE(StoredCustomerNames(), QStringList({"甲公司", "甲公司"}));
    }

    // Every refusal names what is missing and leaves the table and the panel as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        // Save refusals use the information icon while change and delete refusals use the question
        // icon; each row compares the flags exactly.
        const int saveFlags = platform::MbOk | platform::MbInformation;
        const int emptyFlags = platform::MbOk | platform::MbQuestion;
        QTest::newRow("save without name") << ""
                                           << "北京"
                                           << "保存" << kSaveRefusal << saveFlags;
        QTest::newRow("save without region") << "丙公司"
                                             << ""
                                             << "保存" << kSaveRefusal << saveFlags;
        QTest::newRow("save with nothing") << ""
                                           << ""
                                           << "保存" << kSaveRefusal << saveFlags;
        QTest::newRow("change without name") << ""
                                             << "北京"
                                             << "修改"
                                             << "没有要修改的信息？" << emptyFlags;
        QTest::newRow("change without region") << "丙公司"
                                               << ""
                                               << "修改"
                                               << "没有要修改的信息？" << emptyFlags;
        QTest::newRow("delete without name") << ""
                                             << "北京"
                                             << "删除"
                                             << "没有要删除的内容？" << emptyFlags;
        QTest::newRow("delete without region") << "丙公司"
                                               << ""
                                               << "删除"
                                               << "没有要删除的内容？" << emptyFlags;
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, region);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, flags);
        // A stored customer is opened from the tree, so change and delete have a current record;
        // the refusal must still come from the empty name or region.
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs")}));
        const QList<RecordValues> before = StoredCustomers();
        QVERIFY(run({"继续", "tree:北京/甲公司", "编辑框1=" + name, "组合框1=" + region, "编辑框2=新地址"}));
        // Taken after typing, so any button change caused by the click itself would show up in the
        // comparison at the end.
        const QString buttonsBefore = enabledButtons();
        // One OK is queued so that the single expected box is answered and the click returns.
        m_program->messages.answer(platform::AnswerOk);
        QVERIFY(click(caption));
        // Exactly one box: the refusal comes before any confirmation question would be asked.
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown.first().text, text);
        QCOMPARE(m_program->messages.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(m_program->messages.shown.first().flags, flags);
        QCOMPARE(StoredCustomers(), before);
        // The address typed before the click is still there, so the refusal did not clear the
        // panel.
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("新地址"));
        QCOMPARE(enabledButtons(), buttonsBefore);
        // Only a refused save sends the focus back to the name box; change and delete refusals
        // make no such check.
        if (caption == "保存")
            QTRY_COMPARE(QApplication::focusWidget(), edit("编辑框1"));
    }

    void confirmationsCancelled_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("question");
        QTest::newRow("change") << "修改"
                                << "你确认要修改吗？";
        QTest::newRow("delete") << "删除"
                                << "你确认要删除信息吗？";
    }
    void confirmationsCancelled()
    {
        QFETCH(QString, caption);
        QFETCH(QString, question);
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs"), Customer("乙公司", "北京", "ygs")}));
        const QList<RecordValues> before = StoredCustomers();
        // "cancel" precedes the caption, so the confirmation raised by that click is answered with
        // cancel.
        QVERIFY(run({"继续", "tree:北京/乙公司", "编辑框2=新地址", "cancel", caption}));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown.first().text, question);
        QCOMPARE(m_program->messages.shown.first().title, QStringLiteral("询问"));
        // Both confirmations share the title and flags; only the question text differs between the
        // rows.
        QCOMPARE(m_program->messages.shown.first().flags, platform::MbOkCancel | platform::MbInformation);
        QCOMPARE(StoredCustomers(), before);
        // After cancelling, the panel still holds the loaded customer, all four buttons stay
        // enabled and the tree is unchanged.
        QCOMPARE(edit("编辑框1")->text(), QStringLiteral("乙公司"));
        QCOMPARE(enabledButtons(), QStringLiteral("保存 修改 删除 继续"));
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList({"甲公司", "乙公司"}));
    }

    // The new name goes under every item of levels 1 to 4 that carries the region's name, never under level 5.
    void saveAddsTheNameToTheRegionItems()
    {
        QVERIFY(openMainWindow({}));
        // The top-level 北京 is level 1. The chain adds four more items named 北京 at levels 2 to 5
        // under 河北, so five items carry the region's name.
        RegionTree *tree = regionTree();
        QTreeWidgetItem *parent = TreeItem(tree, "河北");
        QList<QTreeWidgetItem *> chain; // 北京 at levels 2 to 5 below 河北
        for (int level = 2; level <= 5; ++level) {
            auto *item = new QTreeWidgetItem({"北京"});
            parent->addChild(item);
            chain << item;
            parent = item;
        }
        QVERIFY(run({"继续", "编辑框1=丙公司", "组合框1=北京", "保存"}));
        // The top-level 北京 had no children, so the new name is its only child; in each chain item
        // it follows the existing 北京 child.
        QCOMPARE(ChildTexts(TreeItem(tree, "北京")), QStringList{"丙公司"});
        QCOMPARE(ChildTexts(chain[0]), QStringList({"北京", "丙公司"}));
        QCOMPARE(ChildTexts(chain[1]), QStringList({"北京", "丙公司"}));
        QCOMPARE(ChildTexts(chain[2]), QStringList({"北京", "丙公司"}));
        // This confirms the last chain item really is level 5, the level that must stay empty.
        QCOMPARE(RegionTree::levelOf(chain[3]), 5);
        QCOMPARE(ChildTexts(chain[3]), QStringList());
        // Items with other names, 天津 and 河北 included, get nothing.
        QCOMPARE(ChildTexts(TreeItem(tree, "天津")), QStringList());
        QCOMPARE(ChildTexts(TreeItem(tree, "河北")), QStringList{"北京"});
    }

    // A change writes the panel over the current record, whatever it shows; the tree is left alone.
    void changeOverwritesTheCurrentRecord_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("code");
        // Browsing to the second customer loads it, and only its address is edited, so every other
        // field keeps its stored value.
        QTest::newRow("the loaded customer edited")
            << QStringList{"继续", "浏览下一个", "编辑框2=新地址", "ok", "修改"} << "乙公司"
            << "新地址"
            << "北京"
            << "ygs";
        // "继续" after browsing empties the panel, yet "修改" still overwrites the second record, the
        // current one, with what the panel now holds; the address left empty is stored empty.
        QTest::newRow("继续 then 修改") << QStringList{"继续",         "浏览下一个", "继续", "编辑框1=丙",
                                                       "组合框1=天津", "ok",         "修改"}
                                        << "丙"
                                        << ""
                                        << "天津"
                                        << "b";
    }
    void changeOverwritesTheCurrentRecord()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, region);
        QFETCH(QString, code);
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs"), Customer("乙公司", "北京", "ygs")}));
        QVERIFY(run(steps));
        const QList<RecordValues> stored = StoredCustomers();
        // The change never adds a record, and the first customer is left untouched.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0], Customer("甲公司", "北京", "jgs"));
        RecordValues expected = Customer(name, region, code);
        // Customer() leaves the address at index 1 to be set here from the row.
        expected[1] = address;
        QCOMPARE(stored[1], expected);
        QVERIFY(panelEmpty());
        // The 北京 item was never opened in these steps and is still empty, so the change added
        // nothing to the tree.
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList());
        QCOMPARE(Child<StatusBar>(m_window, "状态条1")->notice(), QStringLiteral("已修改客户 ") + name);
    }

    void deleteRemovesRecordAndTreeItem()
    {
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "北京"), Customer("丙公司", "北京")}));
        // Choosing the tree item loads 乙公司 without "继续"; "ok" answers the delete confirmation,
        // which is the only box expected.
        QVERIFY(run({"tree:北京/乙公司", "ok", "删除"}));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(StoredCustomerNames(), QStringList({"甲公司", "丙公司"}));
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList({"甲公司", "丙公司"}));
        QVERIFY(panelEmpty());
        QCOMPARE(Child<StatusBar>(m_window, "状态条1")->notice(), QStringLiteral("已删除客户 乙公司"));
    }

    // Views that walk the customer table in between (the list page refilled, another region item filled, a
    // list item clicked for its tooltip) leave the panel's customer: "修改" and "删除" act on the one shown.
    void changeAndDeleteActOnTheShownCustomer_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("caption");
        // Three views times two captions give six rows.
        for (const char *view : {"list page", "region item", "list item"})
            for (const char *caption : {"修改", "删除"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(view, caption))) << view << caption;
    }
    void changeAndDeleteActOnTheShownCustomer()
    {
        QFETCH(QString, view);
        QFETCH(QString, caption);
        const QList<RecordValues> customers = {Customer("甲公司", "北京"), Customer("乙公司", "北京"),
                                               Customer("丙公司", "天津"), Customer("丁公司", "天津")};
        QVERIFY(openMainWindow(customers));
        QVERIFY(run({"继续", "tree:北京/乙公司"}));
        if (view == "region item") {
            RegionTree *tree = regionTree();
            // Clicking 天津 fills that item from the table; the check below proves the walk really
            // happened.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(TreeItem(tree, "天津")).center());
            QCOMPARE(ChildTexts(TreeItem(tree, "天津")), QStringList({"丙公司", "丁公司"}));
        } else {
            // Switching to page 1 refills the list. In the "list item" case, row 2 is 丙公司, the
            // third customer, and the tooltip check proves it was read.
            tabs()->setCurrentIndex(1);
            if (view == "list item") {
                CustomerList *list = Child<CustomerList>(m_window, "超级列表框1");
                const QModelIndex third = list->model()->index(2, 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
                QVERIFY(list->tooltipText().startsWith(QStringLiteral("客户名：丙公司")));
            }
            tabs()->setCurrentIndex(0);
        }
        // The panel still shows the customer loaded before the views ran.
        QCOMPARE(edit("编辑框1")->text(), QStringLiteral("乙公司"));
        QVERIFY(run({"编辑框2=新地址", "ok", caption}));
        QList<RecordValues> expected = customers;
        // Index 1 is 乙公司; for a change, its field 1 (the address) is replaced, and for a delete,
        // the whole record goes.
        if (caption == "修改")
            expected[1][1] = QStringLiteral("新地址");
        else
            expected.removeAt(1);
        QCOMPARE(StoredCustomers(), expected);
        QVERIFY(panelEmpty());
    }

    // Nothing is written for a customer the panel never loaded ("删除" is disabled then), nor for one that the
    // add-record window deleted or changed since the panel loaded it: the operator is told, and the panel keeps
    // what it holds.
    void writesWithoutTheShownCustomerAreRefused_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("meanwhile"); // what the add-record window did to the panel's customer
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        // A customer never loaded is refused with the question icon; one removed or changed
        // elsewhere gets a warning.
        const int refused = platform::MbOk | platform::MbQuestion;
        const int gone = platform::MbOk | platform::MbWarning;
        const QString deleted = QStringLiteral("这位客户已在别的窗口被删除，没有写入任何内容。");
        const QString changed = QStringLiteral("这位客户已在别的窗口被修改，没有写入任何内容。请重新打开这位客户。");
        // An empty value skips the add-record window, so the panel has pressed only "继续" and holds
        // no customer.
        QTest::newRow("change before any customer was loaded") << "修改"
                                                               << ""
                                                               << "没有要修改的信息？" << refused;
        QTest::newRow("change after it was deleted elsewhere") << "修改"
                                                               << "删除" << deleted << gone;
        QTest::newRow("delete after it was deleted elsewhere") << "删除"
                                                               << "删除" << deleted << gone;
        QTest::newRow("change after it was changed elsewhere") << "修改"
                                                               << "修改" << changed << gone;
        QTest::newRow("delete after it was changed elsewhere") << "删除"
                                                               << "修改" << changed << gone;
    }
    void writesWithoutTheShownCustomerAreRefused()
    {
        QFETCH(QString, caption);
        QFETCH(QString, meanwhile);
        QFETCH(QString, text);
        QFETCH(int, flags);
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "北京"), Customer("丙公司", "天津")}));
        QVERIFY(run({"继续"}));
        if (!meanwhile.isEmpty()) {
            // Steps prefixed with ">" act on the add-record window, which after this browsing
            // shows 乙公司, as the next check confirms.
            QVERIFY(run({"tree:北京/乙公司", "&K.添加客户", ">继续", ">浏览上一个", ">浏览下一个"}));
            QCOMPARE(addRecordPanel()->nameBox()->text(), QStringLiteral("乙公司"));
            const QStringList elsewhere =
                meanwhile == "删除" ? QStringList{"ok", ">删除"} : QStringList{">编辑框3=王五", "ok", ">修改"};
            QVERIFY(run(elsewhere));
        }
        // The name and region are filled, so any refusal cannot come from empty inputs as in the
        // refusals test.
        QVERIFY(run({"编辑框1=乙公司", "组合框1=北京", "编辑框2=新地址"}));
        const QList<RecordValues> before = StoredCustomers();
        const qsizetype shownBefore = m_program->messages.shown.size();
        // When a customer was loaded, the confirmation is asked first and the warning follows, so
        // two answers are queued; otherwise only the refusal box appears.
        if (!meanwhile.isEmpty())
            m_program->messages.answer(platform::AnswerOk);
        m_program->messages.answer(platform::AnswerOk);
        QVERIFY(click(caption));
        // The count is taken from shownBefore, so the boxes from the add-record window's steps are
        // excluded.
        QCOMPARE(m_program->messages.shown.size() - shownBefore, meanwhile.isEmpty() ? 1 : 2);
        // The last box is the refusal or warning that follows any confirmation.
        QCOMPARE(m_program->messages.shown.last().text, text);
        QCOMPARE(m_program->messages.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(m_program->messages.shown.last().flags, flags);
        QCOMPARE(StoredCustomers(), before);
        // The typed name and address survive, so the panel keeps what it holds.
        QCOMPARE(edit("编辑框1")->text(), QStringLiteral("乙公司"));
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("新地址"));
    }

    // Three customers of one name: the panel shows the second while the add-record window deletes the first.
    // "修改" and "删除" then act on the second, not on the third that now stands at its record number.
    void namesakesAreToldApart_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("change") << "修改";
        QTest::newRow("delete") << "删除";
    }
    void namesakesAreToldApart()
    {
        QFETCH(QString, caption);
        QList<RecordValues> customers;
        // The three records differ only in their address, 地址1 to 地址3, so each stored record can be
        // told apart.
        for (int k = 1; k <= 3; ++k) {
            customers << Customer("乙公司", "北京", "ygs");
            customers.last()[1] = QStringLiteral("地址%1").arg(k);
        }
        QVERIFY(openMainWindow(customers));
        // The panel browses to the second customer while the add-record window steps back to the
        // first, as the next two checks confirm.
        QVERIFY(run({"继续", "浏览下一个", "&K.添加客户", ">浏览上一个"}));
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("地址2"));
        QCOMPARE(addRecordPanel()->findChild<QLineEdit *>("编辑框2")->text(), QStringLiteral("地址1"));
        // The first "ok" answers the add-record window's delete confirmation; the second answers
        // the panel's, which gives the two boxes counted below.
        QVERIFY(run({"ok", ">删除", "编辑框2=新地址", "ok", caption}));
        // After the first record is deleted, expected holds the old second and third; the action
        // must hit expected[0], the old second.
        QList<RecordValues> expected = customers.mid(1);
        if (caption == "修改")
            expected[0][1] = QStringLiteral("新地址");
        else
            expected.removeFirst();
        QCOMPARE(StoredCustomers(), expected);
        QCOMPARE(m_program->messages.shown.size(), 2); // the two confirmations
        QVERIFY(panelEmpty());
    }

    // A delete removes the items of the deleted customer from the tree and the list, wherever they are, and no
    // other: not the tree's current item (another customer's, opened before the short-code search found this
    // one), nor its namesake's.
    void deleteRemovesOnlyTheDeletedCustomersItems_data()
    {
        QTest::addColumn<QStringList>("deleting");
        // The short-code search for "ygs" loads the 天津 乙公司, the one to be deleted, while the 北京
        // 乙公司 has the code "ygs2".
        QTest::newRow("by the panel") << QStringList{"编辑框15=ygs", "查 询", "ok", "删除"};
        QTest::newRow("by the add-record window")
            << QStringList{"&K.添加客户", ">继续", ">编辑框15=ygs", ">查 询", "ok", ">删除"};
    }
    void deleteRemovesOnlyTheDeletedCustomersItems()
    {
        QFETCH(QStringList, deleting);
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs"), Customer("乙公司", "天津", "ygs"),
                                Customer("丙公司", "天津", "bgs"), Customer("乙公司", "北京", "ygs2")}));
        tabs()->setCurrentIndex(1); // fills the list
        // Opening 天津 and then 北京 fills both items and leaves 甲公司 as the tree's current item.
        QVERIFY(run({"继续", "tree:天津/丙公司", "tree:北京/甲公司"}));
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "天津")), QStringList({"乙公司", "丙公司"}));
        QVERIFY(run(deleting));
        // The remaining records keep their order.
        QCOMPARE(StoredCustomerNames(), QStringList({"甲公司", "丙公司", "乙公司"}));
        // The 北京 namesake keeps its tree item, and only the 天津 乙公司 item is removed.
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList({"甲公司", "乙公司"}));
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "天津")), QStringList({"丙公司"}));
        // The current item survives the delete even though it belongs to another customer.
        QCOMPARE(regionTree()->currentItem()->text(0), QStringLiteral("甲公司"));
        QStringList listed;
        const QAbstractItemModel *list = Child<CustomerList>(m_window, "超级列表框1")->model();
        for (int row = 0; row < list->rowCount(); ++row)
            listed << list->index(row, 0).data().toString();
        QCOMPARE(listed, QStringList({"甲公司", "丙公司", "乙公司"}));
    }
};

// The tests drive widgets, so QTEST_MAIN creates a full QApplication for them.
QTEST_MAIN(RecordPanelWritesTest)
#include "RecordPanelWritesTest.moc"
