// The record panel over customers on a throwaway server that another workstation writes too: a change refused
// because the customer was changed meanwhile offers to show what is stored now (Yes) or keeps what was typed (No);
// a customer deleted meanwhile is told as such. The texts of table files are RecordPanelWritesTest's.
#include "records/editor/RecordPanelFixture.h"
#include "records/model/CustomerTable.h"
#include "support/OtherWorkstation.h"

#include <QLineEdit>
#include <QTest>

using platform::RecordValues;

class SharedRecordPanelTest : public RecordPanelFixture {
    Q_OBJECT

    StoreBackend m_backend;

private slots:
    void writeRefusedOnTheServer_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("answer"); // to the refusal
        QTest::addColumn<QString>("shownAddress");
        const QString changed = QStringLiteral("别处的地址"), typed = QStringLiteral("我的地址");
        QTest::newRow("change after a change, reopened") << "修改"
                                                         << "change" << int(platform::AnswerYes) << changed;
        QTest::newRow("change after a change, typed kept") << "修改"
                                                           << "change" << int(platform::AnswerNo) << typed;
        QTest::newRow("delete after a change, reopened") << "删除"
                                                         << "change" << int(platform::AnswerYes) << changed;
        QTest::newRow("change after a delete") << "修改"
                                               << "delete" << int(platform::AnswerOk) << typed;
    }
    void writeRefusedOnTheServer()
    {
        QFETCH(QString, caption);
        QFETCH(QString, meanwhile);
        QFETCH(int, answer);
        QFETCH(QString, shownAddress);
        if (!m_backend.onServer())
            QSKIP("runs on the server backend only");
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, records::TablePath(), records::TableFields());
        QVERIFY(openMainWindow({Customer("甲公司", "北京"), Customer("乙公司", "北京")}));
        QVERIFY(run({"继续", "tree:北京/乙公司", "编辑框2=我的地址"}));
        RecordValues elsewhere = Customer("乙公司", "北京");
        elsewhere[1] = QStringLiteral("别处的地址");
        other.write(2, meanwhile == "delete" ? RecordValues() : elsewhere);
        const QList<RecordValues> before = other.records();
        m_program->messages.answer(platform::AnswerOk); // the confirmation
        m_program->messages.answer(answer);
        QVERIFY(click(caption));
        const auto &refusal = m_program->messages.shown.last();
        if (meanwhile == "delete") {
            QCOMPARE(refusal.text, QStringLiteral("这位客户已在别的电脑或别的窗口被删除，没有写入任何内容。"));
            QCOMPARE(refusal.flags, platform::MbOk | platform::MbWarning);
        } else {
            QCOMPARE(refusal.text, QStringLiteral("这位客户已在别的电脑或别的窗口被修改，没有写入任何内容。\n"
                                                  "要重新打开这位客户吗？按“否”保留您输入的内容。"));
            QCOMPARE(refusal.flags, platform::MbYesNo | platform::MbWarning);
        }
        QCOMPARE(other.records(), before);
        QCOMPARE(edit("编辑框2")->text(), shownAddress);
        if (answer != platform::AnswerYes)
            return;
        // Reopened, the customer can be changed: the panel holds what is stored now.
        QVERIFY(run({"编辑框3=王五", "ok", "修改"}));
        elsewhere[2] = QStringLiteral("王五");
        QCOMPARE(other.records().at(1), elsewhere);
    }

    // A customer saved here is held as the server stored it: "继续" then "修改", which writes the panel over the
    // customer just saved, is no conflict.
    void changeRightAfterSaving()
    {
        if (!m_backend.onServer())
            QSKIP("runs on the server backend only");
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, records::TablePath(), records::TableFields());
        QVERIFY(openMainWindow({Customer("甲公司", "北京")}));
        QVERIFY(run({"继续", "编辑框1=丙公司", "组合框1=北京", "保存", "继续", "编辑框1=丁公司", "组合框1=北京", "ok",
                     "修改"}));
        QCOMPARE(m_program->messages.shown.size(), 1); // the confirmation, and no refusal after it
        const QList<RecordValues> stored = other.records();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last().at(0).toString(), QStringLiteral("丁公司"));
    }
};

QTEST_MAIN(SharedRecordPanelTest)
#include "SharedRecordPanelTest.moc"
