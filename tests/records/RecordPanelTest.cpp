// The record panel on the main window's first page, driven through its buttons and boxes: the button states,
// saving, browsing, changing and deleting with their messages, the region tree update, the short code that
// follows the name, the region box completion, the short-code search and the program end. What reached the
// customer table is read back from the file with a record store of its own.
#include "records/RecordPanel.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "platform/IniFile.h"
#include "platform/RecordStore.h"
#include "records/CustomerList.h"
#include "records/CustomerRecords.h"
#include "records/CustomerTable.h"
#include "records/PhotoBox.h"
#include "records/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionTable.h"
#include "support/ControlChecks.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using platform::RecordStore;
using platform::RecordValues;

namespace {

// Qt Test cases that drive the customer record panel of a freshly opened main window through its
// widgets and check the widgets, the scripted message boxes and the customer table file. Each test
// row gets its own fixture from init. openMainWindow writes the company ini, the regions and the
// given customers, and only then builds the window. The run step language then clicks captions,
// queues box answers, retypes boxes and opens customers from the tree, strictly in the order
// given. cleanup deletes the window, drops the fixture and fails the row if any queued answer was
// never taken. The names in kInputNames are the panel's fourteen inputs in table field order:
// index 10 is the region box and index 13 the multi-line box.
const char *const kInputNames[14] = {"编辑框1", "编辑框2", "编辑框3",  "编辑框4", "编辑框5",  "编辑框6",  "编辑框7",
                                     "编辑框8", "编辑框9", "编辑框13", "组合框1", "编辑框14", "编辑框15", "编辑框16"};

// Shared by all three save rows of refusals_data and compared character for character with the
// text of the box that is shown.
const char *const kSaveRefusal = "信息不完,你至少应该保证客户名称和地区内有内容？";

// Builds a record in the table's layout: fourteen text fields, then the photo as bytes. For
// example, Customer("甲公司", "北京") has an empty short code and fifteen values in all.
RecordValues Customer(const QString &name, const QString &region, const QString &code = {})
{
    RecordValues values;
    // Fields are numbered from 1, which is why the records::k constants below are reduced by one
    // to index the list.
    for (int field = 1; field <= 14; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[records::kRegion - 1] = region;
    values[records::kShortCode - 1] = code;
    // The empty photo comes last, so comparisons with StoredCustomers rely on both sides having
    // the same number of values.
    values << QByteArray();
    return values;
}

// The customers as the table file holds them, read through a store of their own.
QList<RecordValues> StoredCustomers()
{
    // A new store is opened on the table file, so the result is whatever the file holds at the
    // moment of the call, not what the panel shows.
    RecordStore store;
    store.OpenTable(records::TablePath());
    store.SelectTable(records::TablePath());
    QList<RecordValues> records;
    // Records are numbered from 1 and each one is reached with GoTo before its fields are read. An
    // empty table gives an empty list.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        RecordValues values;
        for (int field = 1; field <= records::kFieldCount; ++field)
            values << store.ReadField(field);
        records << values;
    }
    return records;
}

QStringList StoredNames()
{
    QStringList names;
    // Only the name field is kept, in table order, so duplicate names show up twice.
    for (const RecordValues &r : StoredCustomers())
        names << r.at(records::kName - 1).toString();
    return names;
}

// Returns the first item, in the order itemsInTreeOrder gives, whose first-column text matches.
// Returns nullptr when none matches, so with several equal texts the later items cannot be reached
// this way.
QTreeWidgetItem *TreeItem(RegionTree *tree, const QString &text)
{
    for (QTreeWidgetItem *item : tree->itemsInTreeOrder())
        if (item->text(0) == text)
            return item;
    return nullptr;
}

} // namespace

class RecordPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramTestFixture> m_program;
    // Owned by the test and deleted in cleanup. It stays null until openMainWindow builds it.
    MainWindow *m_window = nullptr;

    // The main window over a data folder with complete company information, four regions and the customers.
    bool openMainWindow(const QList<RecordValues> &customers)
    {
        // The same value is written under four keys of section jbxx. The first failed write
        // returns false before any table is touched, which fails the caller's QVERIFY.
        const QString ini = m_program->folder.dataFile("khda.ini");
        for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
            if (!platform::IniFile::Write(ini, "jbxx", key, QStringLiteral("值")))
                return false;
        // Each region row holds a name, its short letters, a level and a parent. 石家庄 is the one
        // second-level region, under 河北.
        AddRecords(regions::TablePath(), {{"北京", "bj", "一级子项", ""},
                                         {"天津", "tj", "一级子项", ""},
                                         {"河北", "hb", "一级子项", ""},
                                         {"石家庄", "sjz", "二级子项", "河北"}});
        // An empty list adds no customers, which gives the empty-table cases.
        AddRecords(records::TablePath(), customers);
        // The window is created only after all three files have been written.
        m_window = new MainWindow;
        m_window->show();
        // Tests wrap the call in QVERIFY, so a window that never appears fails the row here.
        return QTest::qWaitForWindowExposed(m_window);
    }

    RecordPanel *panel() const { return Child<RecordPanel>(m_window, "RecordPanel"); }
    TabControl *tabs() const { return Child<TabControl>(m_window, "选择夹1"); }
    RegionTree *regionTree() const { return Child<RegionTree>(m_window, "树型框1"); }
    template <typename T = QWidget> T *control(const char *name) const
    {
        // The search stays inside the panel and returns null when no child has that name and type.
        return panel()->findChild<T *>(QString::fromUtf8(name));
    }
    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }
    // The region box is an editable combo, so typing and retyping go to its line edit.
    QLineEdit *regionEdit() const { return control<RegionBox>("组合框1")->lineEdit(); }
    QPushButton *button(const QString &caption) const
    {
        // The first button whose caption matches is returned, or null. enabledButtons dereferences
        // the result without a check.
        for (QPushButton *b : panel()->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    bool click(const QString &caption) const
    {
        QPushButton *b = button(caption);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    // The captions of the enabled buttons among 保存 修改 删除 继续, in that order.
    QString enabledButtons() const
    {
        // The captions are taken in a fixed order and joined with single spaces. For example, with
        // only 保存 and 修改 enabled the result is "保存 修改", and with none enabled it is an empty
        // string.
        QStringList enabled;
        for (const char *caption : {"保存", "修改", "删除", "继续"})
            if (button(QString::fromUtf8(caption))->isEnabled())
                enabled << QString::fromUtf8(caption);
        return enabled.join(' ');
    }
    // Replaces a box's text as the operator does: select everything, then type.
    static void retype(QWidget *box, const QString &text)
    {
        // Ctrl+A selects the whole text. An empty replacement is made with Delete, because typing
        // nothing would leave the selection in place.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            TypeText(box, text);
    }
    // Opens a customer from the region tree: the region item is chosen (which fills it), then the customer's
    // item double-clicked.
    bool openFromTree(const QString &region, const QString &name) const
    {
        RegionTree *tree = regionTree();
        QTreeWidgetItem *regionItem = TreeItem(tree, region);
        if (!regionItem)
            return false;
        // Clicking the region item fills it with its customers. Expanding it afterwards gives the
        // customer item a visible rectangle to click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(regionItem).center());
        tree->expandItem(regionItem);
        QTreeWidgetItem *customerItem = nullptr;
        // When two children share the name, the loop keeps the last one.
        for (int i = 0; i < regionItem->childCount(); ++i)
            if (regionItem->child(i)->text(0) == name)
                customerItem = regionItem->child(i);
        if (!customerItem)
            return false;
        const QPoint at = tree->visualItemRect(customerItem).center();
        // A single click comes before the double click, both at the centre of the customer item.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    // Steps: a button caption; "ok" or "cancel" queues the answer to the next box; "编辑框N=text" or
    // "组合框1=text" retypes a box; "tree:region/name" opens a customer from the tree.
    bool run(const QStringList &steps)
    {
        // Steps run in order and the first one that fails returns false, so later steps are never
        // run. An answer is queued ahead of the box it answers, so "ok" must come before the
        // caption that raises the box.
        for (const QString &step : steps) {
            if (step == "ok" || step == "cancel") {
                m_program->messages.answer(step == "ok" ? platform::AnswerOk : platform::AnswerCancel);
            } else if (step.startsWith("tree:")) {
                // For example, "tree:北京/乙公司" gives the region 北京 and the customer 乙公司.
                const QStringList parts = step.mid(5).split('/');
                if (!openFromTree(parts.at(0), parts.at(1)))
                    return false;
            } else if (step.contains('=')) {
                // The name ends at the first '=' and the text is everything after it. "编辑框1="
                // therefore empties the box, and "编辑框1=a=b" types "a=b". A step that starts with
                // "tree:" is handled above even if it contains '='.
                const QString name = step.section('=', 0, 0);
                QWidget *box = name == "组合框1" ? regionEdit() : control<QWidget>(name.toUtf8().constData());
                if (!box)
                    return false;
                retype(box, step.section('=', 1));
            } else if (!click(step)) {
                return false;
            }
        }
        return true;
    }
    // Each of the fourteen inputs, the picture box and the two 超级按钮 buttons must match the
    // expected state. One mismatch is enough to give false.
    bool inputsEnabled(bool enabled) const
    {
        for (const char *name : kInputNames)
            if (control<QWidget>(name)->isEnabled() != enabled)
                return false;
        for (const char *name : {"图片框2", "超级按钮1", "超级按钮2"})
            if (control<QWidget>(name)->isEnabled() != enabled)
                return false;
        return true;
    }
    bool panelEmpty() const
    {
        // A value counts as empty only when it is empty both as text and as bytes, so a photo left
        // behind makes the panel non-empty.
        const RecordValues values = panel()->ReadPanel();
        for (const QVariant &v : values)
            if (!v.toString().isEmpty() || !v.toByteArray().isEmpty())
                return false;
        return true;
    }

private slots:
    void init()
    {
        // Qt calls init before every test function and every data row, so each row starts from a
        // fixture of its own.
        m_program = std::make_unique<ProgramTestFixture>();
    }

    void cleanup()
    {
        // The window is destroyed before the fixture it was opened on is reset.
        delete m_window;
        m_window = nullptr;
        // The check is taken before the reset but reported only after it, so a failing QVERIFY2
        // still leaves the window and the fixture cleared for the next row.
        const bool answersUsed = m_program->allScriptedAnswersUsed();
        m_program.reset();
        QVERIFY2(answersUsed, "an answer was queued for a box or file dialog that never came");
    }

    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("inputsEnabled");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("enabled");

        // Right after opening, the inputs are disabled and only 继续 is enabled. The expected
        // strings use the format of enabledButtons.
        QTest::newRow("opened") << QStringList() << false << ""
                                << "继续";
        QTest::newRow("继续") << QStringList{"继续"} << true << ""
                              << "保存 修改";
        // After a save the panel is emptied, so the name box shows nothing.
        QTest::newRow("saved") << QStringList{"继续", "编辑框1=丙公司", "组合框1=天津", "保存"} << true << ""
                               << "保存 修改";
        // The pointer starts on the first record, so one step forward shows 乙公司.
        QTest::newRow("browsed while disabled") << QStringList{"浏览下一个"} << false << "乙公司"
                                                << "修改 删除 继续";
        QTest::newRow("browsed after 继续") << QStringList{"继续", "浏览下一个"} << true << "乙公司"
                                            << "保存 修改 删除";
        // "ok" answers the confirmation that 修改 raises.
        QTest::newRow("changed") << QStringList{"继续", "浏览下一个", "ok", "修改"} << true << ""
                                 << "保存";
        QTest::newRow("deleted") << QStringList{"继续", "浏览下一个", "ok", "删除"} << true << ""
                                 << "保存";
        QTest::newRow("opened from the tree while disabled") << QStringList{"tree:北京/乙公司"} << false << "乙公司"
                                                             << "修改 删除 继续";
        QTest::newRow("opened from the tree after 继续") << QStringList{"继续", "tree:北京/甲公司"} << true << "甲公司"
                                                         << "保存 修改 删除 继续";
        QTest::newRow("found by short code after 继续")
            << QStringList{"继续", "编辑框15=ygs", "查 询"} << true << "乙公司"
            << "保存 修改 删除";
        // A change made from a tree-opened customer leaves 继续 enabled, while in the last row a
        // change made after 继续 and browsing leaves only 保存.
        QTest::newRow("继续 after a change") << QStringList{"tree:北京/乙公司", "ok", "修改", "继续"} << true << ""
                                             << "保存 修改";
        QTest::newRow("继续 stays disabled by a change")
            << QStringList{"继续", "浏览下一个", "ok", "修改", "继续"} << true << ""
            << "保存";
    }
    void buttonStates()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, inputsEnabled);
        QFETCH(QString, shownName);
        QFETCH(QString, enabled);
        // In every row both customers are in 北京, with codes jgs and ygs. The two browse buttons
        // stay enabled whatever the steps.
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs"), Customer("乙公司", "北京", "ygs")}));
        QVERIFY(run(steps));
        QVERIFY(this->inputsEnabled(inputsEnabled));
        QCOMPARE(edit("编辑框1")->text(), shownName);
        QCOMPARE(enabledButtons(), enabled);
        QVERIFY(button("浏览上一个")->isEnabled());
        QVERIFY(button("浏览下一个")->isEnabled());
    }

    // Every input reaches its field exactly as typed, the photo included; the panel is emptied for the next
    // customer and the focus goes back to the name.
    void saveStoresWhatTheBoxesHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary name") << "北京华联商贸有限公司";
        QTest::newRow("name of only spaces") << "   ";
        QTest::newRow("spaces kept around a name") << " 天津港 ";
    }
    void saveStoresWhatTheBoxesHold()
    {
        QFETCH(QString, name);
        QVERIFY(openMainWindow({}));
        QVERIFY(run({"继续"}));
        RecordValues expected;
        // For example, i = 1 types "值2 ", with a trailing space that must survive. Index 10 types
        // the known region 石家庄 into the region box. Index 13 is the multi-line box, typed directly
        // so that the newline reaches the field.
        for (int i = 0; i < 14; ++i) {
            const QString text = i == 0    ? name
                                 : i == 10 ? QStringLiteral("石家庄")
                                           : QStringLiteral("值%1 ").arg(i + 1);
            if (i == 13)
                TypeText(control<QPlainTextEdit>(kInputNames[i]), "第一行\n第二行");
            else
                QVERIFY(run({QString::fromUtf8(kInputNames[i]) + "=" + text}));
            expected << (i == 13 ? QStringLiteral("第一行\n第二行") : text);
        }
        // The photo field is set on the photo box as raw bytes and is also the last value of the
        // expected record.
        expected << QByteArray("not really a picture");
        panel()->photoBox()->setPhoto(expected.last().toByteArray());
        QVERIFY(click("保存"));
        // A complete save raises no box at all.
        QVERIFY(m_program->messages.shown.isEmpty());
        QCOMPARE(StoredCustomers(), QList<RecordValues>{expected});
        QVERIFY(panelEmpty());
        // QTRY is used because the focus may reach the name box only after the click returns.
        QTRY_COMPARE(QApplication::focusWidget(), edit("编辑框1"));
    }

    void saveSameNameTwice()
    {
        QVERIFY(openMainWindow({}));
        // Nothing stops a second customer of the same name and region. The panel emptied by the
        // first save is filled again, and both records are stored.
        QVERIFY(run({"继续", "编辑框1=甲公司", "组合框1=北京", "保存", "编辑框1=甲公司", "组合框1=北京", "保存"}));
        QCOMPARE(StoredNames(), QStringList({"甲公司", "甲公司"}));
    }

    // Every refusal names what is missing and leaves the table and the panel as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        // Missing fields on 保存 give an information box, while the same gaps on 修改 or 删除 give a
        // question box.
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
        // One customer is opened from the tree after 继续. Its name and region are then retyped,
        // possibly to empty, and the address is changed so the test can see that the panel kept
        // it.
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs")}));
        const QList<RecordValues> before = StoredCustomers();
        QVERIFY(run({"继续", "tree:北京/甲公司", "编辑框1=" + name, "组合框1=" + region, "编辑框2=新地址"}));
        // The button states are captured before the click so they can be compared with the states
        // after the refusal.
        const QString buttonsBefore = enabledButtons();
        // One OK answer is queued for the single refusal box.
        m_program->messages.answer(platform::AnswerOk);
        QVERIFY(click(caption));
        // Exactly one box is shown, so 修改 and 删除 refuse without first asking for confirmation.
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown.first().text, text);
        QCOMPARE(m_program->messages.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(m_program->messages.shown.first().flags, flags);
        QCOMPARE(StoredCustomers(), before);
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("新地址"));
        QCOMPARE(enabledButtons(), buttonsBefore);
        // Only a refused save moves the focus back to the name.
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
        // "cancel" is queued before the caption, so it answers the confirmation question.
        QVERIFY(run({"继续", "tree:北京/乙公司", "编辑框2=新地址", "cancel", caption}));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(m_program->messages.shown.first().text, question);
        QCOMPARE(m_program->messages.shown.first().title, QStringLiteral("询问"));
        QCOMPARE(m_program->messages.shown.first().flags, platform::MbOkCancel | platform::MbInformation);
        QCOMPARE(StoredCustomers(), before);
        QCOMPARE(edit("编辑框1")->text(), QStringLiteral("乙公司"));
        QCOMPARE(enabledButtons(), QStringLiteral("保存 修改 删除 继续"));
        // The tree still lists both customers under 北京, as filled by the tree open.
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList({"甲公司", "乙公司"}));
    }

    // The new name goes under every item of levels 1 to 4 that carries the region's name, never under level 5.
    void saveAddsTheNameToTheRegionItems()
    {
        QVERIFY(openMainWindow({}));
        RegionTree *tree = regionTree();
        QTreeWidgetItem *parent = TreeItem(tree, "河北");
        // Builds the chain 北京 under 河北 at levels 2 to 5, each item a child of the one before it.
        QList<QTreeWidgetItem *> chain; // 北京 at levels 2 to 5 below 河北
        for (int level = 2; level <= 5; ++level) {
            auto *item = new QTreeWidgetItem({"北京"});
            parent->addChild(item);
            chain << item;
            parent = item;
        }
        QVERIFY(run({"继续", "编辑框1=丙公司", "组合框1=北京", "保存"}));
        // The top-level 北京 is level 1 and receives 丙公司.
        QCOMPARE(ChildTexts(TreeItem(tree, "北京")), QStringList{"丙公司"});
        // Levels 2 to 4 each receive 丙公司 after their own 北京 child.
        QCOMPARE(ChildTexts(chain[0]), QStringList({"北京", "丙公司"}));
        QCOMPARE(ChildTexts(chain[1]), QStringList({"北京", "丙公司"}));
        QCOMPARE(ChildTexts(chain[2]), QStringList({"北京", "丙公司"}));
        // The deepest item in the chain is level 5 and receives nothing.
        QCOMPARE(RegionTree::levelOf(chain[3]), 5);
        QCOMPARE(ChildTexts(chain[3]), QStringList());
        QCOMPARE(ChildTexts(TreeItem(tree, "天津")), QStringList());
        // 河北 keeps only its 北京 child, because the name is added only under items that carry the
        // region's name.
        QCOMPARE(ChildTexts(TreeItem(tree, "河北")), QStringList{"北京"});
    }

    void browseEmptyTable()
    {
        QVERIFY(openMainWindow({}));
        // With no records, 浏览上一个 disables only its own button and leaves the address that was
        // typed in place.
        QVERIFY(run({"继续", "编辑框2=地址", "浏览上一个"}));
        QVERIFY(!button("浏览上一个")->isEnabled());
        QVERIFY(button("浏览下一个")->isEnabled());
        QVERIFY(run({"浏览下一个"}));
        QVERIFY(button("浏览上一个")->isEnabled());
        QVERIFY(!button("浏览下一个")->isEnabled());
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("地址"));
        QVERIFY(m_program->messages.shown.isEmpty());
        QVERIFY(StoredCustomers().isEmpty());
    }

    // A browse button is disabled by the press after the one that reached the end, and enabled again by the
    // opposite button. The pointer starts on the first record, so the first step forward shows the second.
    void browseBoundaries()
    {
        // Each step gives the button pressed, the name expected and the expected states of the two
        // browse buttons. The third 浏览下一个 still shows 丙公司 but disables the button, and the first
        // 浏览下一个 after the first record enables 浏览上一个 again.
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "天津"), Customer("丙公司", "河北")}));
        const struct {
            const char *press;
            const char *shown;
            bool previousEnabled, nextEnabled;
        } steps[] = {{"浏览下一个", "乙公司", true, true},  {"浏览下一个", "丙公司", true, true},
                     {"浏览下一个", "丙公司", true, false}, {"浏览上一个", "乙公司", true, true},
                     {"浏览上一个", "甲公司", true, true},  {"浏览上一个", "甲公司", false, true},
                     {"浏览上一个", "甲公司", false, true}, {"浏览下一个", "乙公司", true, true}};
        for (const auto &step : steps) {
            QVERIFY(click(QString::fromUtf8(step.press)));
            QCOMPARE(edit("编辑框1")->text(), QString::fromUtf8(step.shown));
            QCOMPARE(button("浏览上一个")->isEnabled(), step.previousEnabled);
            QCOMPARE(button("浏览下一个")->isEnabled(), step.nextEnabled);
        }
        // The walk ends on 乙公司, whose stored region is 天津.
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), QStringLiteral("天津"));
    }

    // A browse button disabled at an end opens again when a customer is loaded from the tree or by the search;
    // a search that finds nobody loads nobody and leaves it.
    void browseButtonsOpenAgainOnALoad_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("previousEnabled");
        QTest::addColumn<bool>("nextEnabled");
        // A single 浏览上一个 from the first record disables that button. Three 浏览下一个 presses reach 丙公司
        // and then disable the next button.
        const QStringList atFirst = {"浏览上一个"};
        const QStringList atLast = {"浏览下一个", "浏览下一个", "浏览下一个"};
        QTest::newRow("first, then the tree") << atFirst + QStringList{"tree:天津/丙公司"} << "丙公司" << true << true;
        QTest::newRow("last, then the tree") << atLast + QStringList{"tree:北京/甲公司"} << "甲公司" << true << true;
        // Code tj belongs only to 乙公司, because 丙公司 in the same region has the code bg.
        QTest::newRow("first, then the search")
            << atFirst + QStringList{"继续", "编辑框15=tj", "查 询"} << "乙公司" << true << true;
        QTest::newRow("last, then the search")
            << atLast + QStringList{"继续", "编辑框15=bj", "查 询"} << "甲公司" << true << true;
        // Nothing is found for xyz, so the name box keeps the emptiness left by 继续 and 浏览上一个 stays
        // disabled.
        QTest::newRow("first, then a search that finds nobody")
            << atFirst + QStringList{"继续", "编辑框15=xyz", "查 询"} << "" << false << true;
    }

    void browseButtonsOpenAgainOnALoad()
    {
        QFETCH(QStringList, steps);
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "bj"), Customer("乙公司", "天津", "tj"),
                                Customer("丙公司", "天津", "bg")}));
        QVERIFY(run(steps));
        QTEST(edit("编辑框1")->text(), "shown");
        QTEST(button("浏览上一个")->isEnabled(), "previousEnabled");
        QTEST(button("浏览下一个")->isEnabled(), "nextEnabled");
    }

    // A customer opened from the tree while the inputs are disabled is shown read-only, and readable: dark text on
    // a tinted background in every input.
    void customerLookedUpIsReadable()
    {
        // Each empty one of the fourteen text fields is filled, for example field 2 with "第2项 88".
        // The name, the region and the code are kept.
        RecordValues full = Customer("甲公司", "北京", "jgs");
        for (int field = 1; field <= 14; ++field)
            if (full[field - 1].toString().isEmpty())
                full[field - 1] = QStringLiteral("第%1项 88").arg(field);
        QVERIFY(openMainWindow({full}));
        QVERIFY(run({"tree:北京/甲公司"}));
        QVERIFY(inputsEnabled(false));
        for (const char *name : kInputNames) {
            QWidget *input = control<QWidget>(name);
            // The input's name is passed as the failure message, so a failing row shows which box
            // falls below the threshold.
            QVERIFY2(TextContrast(input) >= 4.5, name);
        }
    }

    // A change writes the panel over the current record, whatever it shows; the tree is left alone.
    void changeOverwritesTheCurrentRecord_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("code");
        QTest::newRow("the loaded customer edited")
            << QStringList{"继续", "浏览下一个", "编辑框2=新地址", "ok", "修改"} << "乙公司"
            << "新地址"
            << "北京"
            << "ygs";
        // 继续 empties the panel and the name typed sets the code to "b". The change still
        // overwrites record 2, with an empty address.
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
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0], Customer("甲公司", "北京", "jgs"));
        RecordValues expected = Customer(name, region, code);
        // Index 1 is the field right after the name, the one filled from 编辑框2.
        expected[1] = address;
        QCOMPARE(stored[1], expected);
        QVERIFY(panelEmpty());
        // No step in these rows opens the tree, and the change adds nothing to it, so 北京 has no
        // children.
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList());
    }

    void deleteRemovesRecordAndTreeItem()
    {
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "北京"), Customer("丙公司", "北京")}));
        // The tree open fills 北京 with all three customers, and the deletion then removes 乙公司's
        // item from it.
        QVERIFY(run({"tree:北京/乙公司", "ok", "删除"}));
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(StoredNames(), QStringList({"甲公司", "丙公司"}));
        QCOMPARE(ChildTexts(TreeItem(regionTree(), "北京")), QStringList({"甲公司", "丙公司"}));
        QVERIFY(panelEmpty());
    }

    // Views that walk the customer table in between (the list page refilled, another region item filled, a
    // list item clicked for its tooltip) leave the panel's customer: "修改" and "删除" act on the one shown.
    void changeAndDeleteActOnTheShownCustomer_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("caption");
        // Three views times two captions give six rows, named like "list page, 修改".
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
        // Clicking 天津 fills that region with its customers, reading the customer table while 乙公司
        // is on the panel.
        if (view == "region item") {
            RegionTree *tree = regionTree();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(TreeItem(tree, "天津")).center());
            QCOMPARE(ChildTexts(TreeItem(tree, "天津")), QStringList({"丙公司", "丁公司"}));
        } else {
            // Page 1 is the list page. The test goes back to page 0 before acting.
            tabs()->setCurrentIndex(1);
            if (view == "list item") {
                CustomerList *list = Child<CustomerList>(m_window, "超级列表框1");
                const QModelIndex third = list->model()->index(2, 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
                // The tooltip starting with 丙公司 shows that the third record was read while 乙公司
                // stayed on the panel.
                QVERIFY(list->tooltipText().startsWith(QStringLiteral("客户名：丙公司")));
            }
            tabs()->setCurrentIndex(0);
        }
        QCOMPARE(edit("编辑框1")->text(), QStringLiteral("乙公司"));
        QVERIFY(run({"编辑框2=新地址", "ok", caption}));
        QList<RecordValues> expected = customers;
        // 乙公司 is index 1: a change sets its address and a deletion removes it.
        if (caption == "修改")
            expected[1][1] = QStringLiteral("新地址");
        else
            expected.removeAt(1);
        QCOMPARE(StoredCustomers(), expected);
        QVERIFY(panelEmpty());
    }

    // Nothing is written for a customer the panel never loaded ("删除" is disabled then), nor for one whose
    // record moved or went since (deleted by another window): the operator is told, and the panel keeps what
    // it holds.
    void writesWithoutTheShownCustomerAreRefused_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        const int refused = platform::MbOk | platform::MbQuestion;
        const int moved = platform::MbOk | platform::MbWarning;
        // Without a loaded customer, 修改 is refused with the same question box that missing fields
        // give.
        QTest::newRow("change before any customer was loaded") << "修改" << false << "没有要修改的信息？" << refused;
        QTest::newRow("change after its record moved")
            << "修改" << true << "要修改的客户已被删除或改动，没有修改任何记录。请重新打开这位客户。" << moved;
        QTest::newRow("delete after its record moved")
            << "删除" << true << "要删除的客户已被删除或改动，没有删除任何记录。请重新打开这位客户。" << moved;
    }
    void writesWithoutTheShownCustomerAreRefused()
    {
        QFETCH(QString, caption);
        QFETCH(bool, loaded);
        QFETCH(QString, text);
        QFETCH(int, flags);
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "北京"), Customer("丙公司", "天津")}));
        QVERIFY(run({"继续"}));
        if (loaded) {
            QVERIFY(run({"tree:北京/乙公司"}));
            // The first record, identified by number 1 and name 甲公司, is deleted behind the panel's
            // back. 乙公司 thereby moves from record 2 to record 1.
            records::LoadedCustomer first{1, QStringLiteral("甲公司")};
            QCOMPARE(records::CustomerRecords::Delete(first), records::WriteOutcome::Written);
        }
        // The name and region are retyped so that the refusal cannot come from missing fields.
        QVERIFY(run({"编辑框1=乙公司", "组合框1=北京", "编辑框2=新地址"}));
        const QList<RecordValues> before = StoredCustomers();
        // With a loaded customer, two answers are queued, for the confirmation and then for the
        // warning. Otherwise one answer is queued for the refusal.
        if (loaded)
            m_program->messages.answer(platform::AnswerOk);
        m_program->messages.answer(platform::AnswerOk);
        QVERIFY(click(caption));
        QCOMPARE(m_program->messages.shown.size(), loaded ? 2 : 1);
        QCOMPARE(m_program->messages.shown.last().text, text);
        QCOMPARE(m_program->messages.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(m_program->messages.shown.last().flags, flags);
        QCOMPARE(StoredCustomers(), before);
        QCOMPARE(edit("编辑框2")->text(), QStringLiteral("新地址"));
    }

    // The code follows every keystroke in the name box; a customer shown keeps the code it was saved with.
    void shortCodeFollowsTheName()
    {
        // The stored customer's code "stored" differs from anything the name would produce, so a
        // recomputed code would show.
        QVERIFY(openMainWindow({Customer("北京饭店", "北京", "stored")}));
        QVERIFY(run({"继续"}));
        QLineEdit *name = edit("编辑框1");
        QLineEdit *code = edit("编辑框15");
        const struct {
            const char *type;
            const char *code;
        } keys[] = {{"北", "b"}, {"京", "bj"}, {"饭", "bjf"}};
        // Each character typed extends the code: 北 gives b, 京 gives bj and 饭 gives bjf.
        for (const auto &k : keys) {
            TypeText(name, QString::fromUtf8(k.type));
            QCOMPARE(code->text(), QString::fromUtf8(k.code));
        }
        // Backspace removes 饭 and the code falls back to bj.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(code->text(), QStringLiteral("bj"));
        // Home then A gives the name A北京, for which the expected code is b.
        QTest::keyClick(name, Qt::Key_Home);
        TypeText(name, "A");
        QCOMPARE(name->text(), QStringLiteral("A北京"));
        QCOMPARE(code->text(), QStringLiteral("b"));
        // A customer opened from the tree shows its stored code instead of one computed from the
        // name.
        QVERIFY(run({"浏览上一个", "tree:北京/北京饭店"}));
        QCOMPARE(name->text(), QStringLiteral("北京饭店"));
        QCOMPARE(code->text(), QStringLiteral("stored"));
    }

    // Typed pinyin letters complete to the first region that they begin; the operator may go on typing.
    void regionBoxCompletesTypedLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("initials") << "bj"
                                  << "北京";
        QTest::newRow("one initial") << "t"
                                     << "天津";
        QTest::newRow("full pinyin") << "hebei"
                                     << "河北";
        QTest::newRow("initials of a second-level region") << "sjz"
                                                           << "石家庄";
        QTest::newRow("Chinese typed") << "天津"
                                       << "天津";
        QTest::newRow("no region") << "xyz"
                                   << "xyz";
        QTest::newRow("new region name") << "新区"
                                         << "新区";
        QTest::newRow("letters matching no region after a completion") << "bx"
                                                                       << "北京x";
        QTest::newRow("Chinese typed on behind a completion") << "t新区"
                                                              << "天津新区";
        // The \b characters in the typed text act as backspaces. sjz completes to 石家庄, and two
        // backspaces leave 石.
        QTest::newRow("deleting behind a completion") << "sjz\b\b"
                                                      << "石";
        QTest::newRow("typing on after deleting") << "sjz\bx"
                                                  << "石家x";
    }
    void regionBoxCompletesTypedLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QVERIFY(openMainWindow({}));
        QVERIFY(run({"继续"}));
        TypeText(regionEdit(), typed);
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), shown);
    }

    // Completion is for the operator's typing: a region shown from the table stays as stored.
    void regionBoxLeavesShownRegion()
    {
        // Regions stored as the letters bj and t would complete to region names if typed, but
        // shown from the table they stay as letters.
        QVERIFY(openMainWindow({Customer("甲公司", "bj"), Customer("乙公司", "t")}));
        QVERIFY(run({"继续", "浏览下一个"}));
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), QStringLiteral("t"));
        QVERIFY(run({"浏览上一个"}));
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), QStringLiteral("bj"));
    }

    // Spaces of the typed code are removed; the stored code is compared as it is, case included.
    void shortCodeSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("exact") << "tj"
                               << "天津公司"
                               << "tj";
        QTest::newRow("spaces inside") << "b j"
                                       << "北京一厂"
                                       << "bj";
        QTest::newRow("spaces around") << " tj  "
                                       << "天津公司"
                                       << "tj";
        // Two customers have code bj, and the one earlier in the table, 北京一厂, is shown.
        QTest::newRow("first of two") << "bj"
                                      << "北京一厂"
                                      << "bj";
        // BJ does not equal bj, so nothing is shown and the box keeps the typed text.
        QTest::newRow("other case") << "BJ"
                                    << ""
                                    << "BJ";
        // The typed "h b" loses its space and no longer equals the stored "h b". With no match,
        // the box keeps the text as it was typed.
        QTest::newRow("stored with a space never matches") << "h b"
                                                           << ""
                                                           << "h b";
        QTest::newRow("no such code") << "xyz"
                                      << ""
                                      << "xyz";
    }
    void shortCodeSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, codeAfter);
        QVERIFY(openMainWindow({Customer("河北公司", "河北", "h b"), Customer("北京一厂", "北京", "bj"),
                                Customer("北京二厂", "北京", "bj"), Customer("天津公司", "天津", "tj")}));
        QVERIFY(run({"继续", "编辑框15=" + typed, "查 询"}));
        QCOMPARE(edit("编辑框1")->text(), shown);
        QCOMPARE(edit("编辑框15")->text(), codeAfter);
        // The same three buttons are enabled after every search, whether or not it found anyone.
        QCOMPARE(enabledButtons(), QStringLiteral("保存 修改 删除"));
    }

    void exitEndsTheProgram()
    {
        QVERIFY(openMainWindow({}));
        QVERIFY(click("退出"));
        // Exactly one end request is recorded, and its code is 0.
        QCOMPARE(m_program->end.codes, QList<int>{0});
    }

    // The menu brings the panel forward ready for typing; the buttons keep their states.
    void addCustomerMenuPreparesThePanel()
    {
        QVERIFY(openMainWindow({Customer("甲公司", "北京")}));
        // The list page is brought to the front first, so the menu has to switch back to page 0.
        tabs()->setCurrentIndex(1);
        // The window must be active for the focus check at the end to be able to pass.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QAction *add = m_window->findChild<QAction *>(QStringLiteral("&K.添加客户"));
        QVERIFY(add);
        // The action is found by its object name and triggered directly, without opening the menu.
        add->trigger();
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(inputsEnabled(true));
        QCOMPARE(enabledButtons(), QStringLiteral("继续"));
        QTRY_COMPARE(QApplication::focusWidget(), edit("编辑框1"));
    }

    void clockWritesTheTimeOfDay()
    {
        // The fixed clock is installed before the window opens. Status bar part 6 shows the time
        // without zero padding, so 9:05:03 appears as "9:5:3".
        FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3)));
        QVERIFY(openMainWindow({}));
        QTRY_COMPARE(Child<StatusBar>(m_window, "状态条1")->partText(6), QStringLiteral("9:5:3"));
        // Moving the clock later changes the display on a later update, which QTRY waits for.
        clock.set(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 10)));
        QTRY_COMPARE(Child<StatusBar>(m_window, "状态条1")->partText(6), QStringLiteral("23:59:10"));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(RecordPanelTest)
#include "RecordPanelTest.moc"
