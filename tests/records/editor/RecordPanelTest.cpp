// The record panel on the main window's first page, driven through its buttons and boxes: the button states,
// browsing and its boundaries, a customer shown read-only, the short code that follows the name, the region box
// completion, the short-code search, the add-customer menu, the clock and the program end. Saving, changing and
// deleting are in RecordPanelWritesTest.
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "records/editor/RecordPanelFixture.h"
#include "records/query/AddRecordWindow.h"
#include "regions/RegionBox.h"
#include "support/ControlChecks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::RecordValues;

class RecordPanelTest : public RecordPanelFixture {
    Q_OBJECT

private slots:
    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("inputsEnabled");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("enabled");

        QTest::newRow("opened") << QStringList() << false << ""
                                << "继续";
        QTest::newRow("继续") << QStringList{"继续"} << true << ""
                              << "保存 修改";
        QTest::newRow("saved") << QStringList{"继续", "编辑框1=丙公司", "组合框1=天津", "保存"} << true << ""
                               << "保存 修改";
        QTest::newRow("browsed while disabled") << QStringList{"浏览下一个"} << false << "乙公司"
                                                << "修改 删除 继续";
        QTest::newRow("browsed after 继续") << QStringList{"继续", "浏览下一个"} << true << "乙公司"
                                            << "保存 修改 删除";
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
        QVERIFY(openMainWindow({Customer("甲公司", "北京", "jgs"), Customer("乙公司", "北京", "ygs")}));
        QVERIFY(run(steps));
        QVERIFY(this->inputsEnabled(inputsEnabled));
        QCOMPARE(edit("编辑框1")->text(), shownName);
        QCOMPARE(enabledButtons(), enabled);
        QVERIFY(button("浏览上一个")->isEnabled());
        QVERIFY(button("浏览下一个")->isEnabled());
    }

    void browseEmptyTable()
    {
        QVERIFY(openMainWindow({}));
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
        const QStringList atFirst = {"浏览上一个"};
        const QStringList atLast = {"浏览下一个", "浏览下一个", "浏览下一个"};
        QTest::newRow("first, then the tree") << atFirst + QStringList{"tree:天津/丙公司"} << "丙公司" << true << true;
        QTest::newRow("last, then the tree") << atLast + QStringList{"tree:北京/甲公司"} << "甲公司" << true << true;
        QTest::newRow("first, then the search")
            << atFirst + QStringList{"继续", "编辑框15=tj", "查 询"} << "乙公司" << true << true;
        QTest::newRow("last, then the search")
            << atLast + QStringList{"继续", "编辑框15=bj", "查 询"} << "甲公司" << true << true;
        QTest::newRow("first, then a search that finds nobody")
            << atFirst + QStringList{"继续", "编辑框15=xyz", "查 询"} << "" << false << true;
    }

    void browseButtonsOpenAgainOnALoad()
    {
        QFETCH(QStringList, steps);
        QVERIFY(openMainWindow(
            {Customer("甲公司", "北京", "bj"), Customer("乙公司", "天津", "tj"), Customer("丙公司", "天津", "bg")}));
        QVERIFY(run(steps));
        QTEST(edit("编辑框1")->text(), "shown");
        QTEST(button("浏览上一个")->isEnabled(), "previousEnabled");
        QTEST(button("浏览下一个")->isEnabled(), "nextEnabled");
    }

    // A customer opened from the tree while the inputs are disabled is shown read-only, and readable: dark text on
    // a tinted background in every input.
    void customerLookedUpIsReadable()
    {
        RecordValues full = Customer("甲公司", "北京", "jgs");
        for (int field = 1; field <= 14; ++field)
            if (full[field - 1].toString().isEmpty())
                full[field - 1] = QStringLiteral("第%1项 88").arg(field);
        QVERIFY(openMainWindow({full}));
        QVERIFY(run({"tree:北京/甲公司"}));
        QVERIFY(inputsEnabled(false));
        for (const char *name : kInputNames) {
            QWidget *input = control<QWidget>(name);
            QVERIFY2(TextContrast(input) >= 4.5, name);
        }
    }

    // The code follows every keystroke in the name box; a customer shown keeps the code it was saved with.
    void shortCodeFollowsTheName()
    {
        QVERIFY(openMainWindow({Customer("北京饭店", "北京", "stored")}));
        QVERIFY(run({"继续"}));
        QLineEdit *name = edit("编辑框1");
        QLineEdit *code = edit("编辑框15");
        const struct {
            const char *type;
            const char *code;
        } keys[] = {{"北", "b"}, {"京", "bj"}, {"饭", "bjf"}};
        for (const auto &k : keys) {
            TypeText(name, QString::fromUtf8(k.type));
            QCOMPARE(code->text(), QString::fromUtf8(k.code));
        }
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(code->text(), QStringLiteral("bj"));
        QTest::keyClick(name, Qt::Key_Home);
        TypeText(name, "A");
        QCOMPARE(name->text(), QStringLiteral("A北京"));
        QCOMPARE(code->text(), QStringLiteral("b"));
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
        QVERIFY(openMainWindow({Customer("甲公司", "bj"), Customer("乙公司", "t")}));
        QVERIFY(run({"继续", "浏览下一个"}));
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), QStringLiteral("t"));
        QVERIFY(run({"浏览上一个"}));
        QCOMPARE(control<RegionBox>("组合框1")->currentText(), QStringLiteral("bj"));
    }

    // Spaces of the typed code are removed; the stored code is compared as it is, case included. A code that
    // nobody has is said in the status bar.
    void shortCodeSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("codeAfter");
        QTest::addColumn<QString>("notice");
        // clang-format off
        QTest::newRow("exact") << "tj" << "天津公司" << "tj" << "";
        QTest::newRow("spaces inside") << "b j" << "北京一厂" << "bj" << "";
        QTest::newRow("spaces around") << " tj  " << "天津公司" << "tj" << "";
        QTest::newRow("first of two") << "bj" << "北京一厂" << "bj" << "";
        QTest::newRow("other case") << "BJ" << "" << "BJ" << "没有拼音简码为 BJ 的客户";
        QTest::newRow("stored with a space never matches") << "h b" << "" << "h b" << "没有拼音简码为 hb 的客户";
        QTest::newRow("no such code") << "bjht" << "" << "bjht" << "没有拼音简码为 bjht 的客户";
        // clang-format on
    }
    void shortCodeSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, codeAfter);
        QFETCH(QString, notice);
        QVERIFY(openMainWindow({Customer("河北公司", "河北", "h b"), Customer("北京一厂", "北京", "bj"),
                                Customer("北京二厂", "北京", "bj"), Customer("天津公司", "天津", "tj")}));
        QVERIFY(run({"继续", "编辑框15=" + typed, "查 询"}));
        QCOMPARE(edit("编辑框1")->text(), shown);
        QCOMPARE(edit("编辑框15")->text(), codeAfter);
        QCOMPARE(enabledButtons(), QStringLiteral("保存 修改 删除"));
        QCOMPARE(Child<StatusBar>(m_window, "状态条1")->notice(), notice);
        QVERIFY(m_program->messages.shown.isEmpty()); // no box to close
    }

    void exitEndsTheProgram()
    {
        QVERIFY(openMainWindow({}));
        QVERIFY(click("退出"));
        QCOMPARE(m_program->end.codes, QList<int>{0});
    }

    // The menu brings the panel forward ready for typing, and the add-record window in front of it, active; the
    // buttons keep their states.
    void addCustomerMenuPreparesThePanel()
    {
        QVERIFY(openMainWindow({Customer("甲公司", "北京")}));
        tabs()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // Through the menu bar as the operator goes: "&E.编辑", then "&K.添加客户".
        QTest::keyClick(m_window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_K);
        QCOMPARE(tabs()->currentIndex(), 0);
        QVERIFY(inputsEnabled(true));
        QCOMPARE(enabledButtons(), QStringLiteral("继续"));
        QTest::qWait(50); // whatever the closing menu hands back to the main window happens first
        QTRY_VERIFY(qobject_cast<AddRecordWindow *>(QApplication::activeWindow()));
        QCOMPARE(m_window->focusWidget(), edit("编辑框1"));
    }

    void clockWritesTheTimeOfDay()
    {
        FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3)));
        QVERIFY(openMainWindow({}));
        QTRY_COMPARE(Child<StatusBar>(m_window, "状态条1")->partText(6), QStringLiteral("9:5:3"));
        clock.set(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 10)));
        QTRY_COMPARE(Child<StatusBar>(m_window, "状态条1")->partText(6), QStringLiteral("23:59:10"));
    }
};

QTEST_MAIN(RecordPanelTest)
#include "RecordPanelTest.moc"
