// The region window's "修改" and "删除" write only while the region is stored as it was when its list item was
// picked. Runs on table files, where another window of this workstation changes the region meanwhile, and on a
// throwaway server (TALLYFERN_TEST_BACKEND=server), where another workstation does.
#include "RegionEntryFixture.h"
#include "platform/text/ShortCode.h"
#include "platform/widgets/MessageBoxes.h"
#include "regions/RegionTable.h"
#include "support/OtherWorkstation.h"

#include <QTest>

using platform::RecordValues;
using regions::RegionRecord;

class SharedRegionWritesTest : public RegionEntryFixture {
    Q_OBJECT

    StoreBackend m_backend;

    // The names each list must show: the stored regions of that level, in record order.
    static QStringList namesOfLevel(const QList<RecordValues> &stored, int level)
    {
        QStringList names;
        for (const RecordValues &region : stored)
            if (regions::LevelNumber(region.at(2).toString()) == level)
                names << region.at(0).toString();
        return names;
    }

private slots:
    void writeOnlyWhatWasPicked_data()
    {
        QTest::addColumn<QString>("button");    // 按钮4 修改, 按钮2 删除
        QTest::addColumn<QString>("meanwhile"); // what the other window or workstation does to 江苏
        QTest::addColumn<QString>("refusal");   // the box after the button; empty: written
        const QString changed = QStringLiteral("这个区域已在%1被修改，没有写入任何内容。请在列表中重新选择它。");
        const QString deleted = QStringLiteral("这个区域已在%1被删除，没有写入任何内容。");
        QTest::newRow("modify") << "按钮4"
                                << ""
                                << "";
        QTest::newRow("delete") << "按钮2"
                                << ""
                                << "";
        QTest::newRow("modify after a move") << "按钮4"
                                             << "move" << changed;
        QTest::newRow("modify after a delete") << "按钮4"
                                               << "delete" << deleted;
        QTest::newRow("delete after a move") << "按钮2"
                                             << "move" << changed;
        QTest::newRow("delete after a delete") << "按钮2"
                                               << "delete" << deleted;
    }
    void writeOnlyWhatWasPicked()
    {
        QFETCH(QString, button);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, regions::TablePath(), regions::TableFields());
        open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
        QVERIFY(clickItem(2, "江苏"));
        if (button == "按钮4")
            nameBox()->setText(QStringLiteral("苏南"));
        // 江苏 is record 2; the move keeps its name, so only its id and values tell the change.
        if (meanwhile == "move")
            other.write(2, {"江苏", "js", "二级子项", "华北"});
        else if (meanwhile == "delete")
            other.write(2, {});
        QList<RecordValues> expected = other.records();

        if (button == "按钮2")
            m_program->messages.answer(platform::AnswerOk); // the question
        if (!refusal.isEmpty())
            m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(this->button(button.toUtf8().constData()), Qt::LeftButton);

        if (refusal.isEmpty()) {
            if (button == "按钮4")
                expected[1] = {"苏南", platform::MakeShortCode(QStringLiteral("苏南")), "二级子项", "华东"};
            else
                expected.removeAt(1);
            QCOMPARE(other.records(), expected);
            return;
        }
        const auto &box = m_program->messages.shown.last();
        const QString elsewhere =
            m_backend.onServer() ? QStringLiteral("别的电脑或别的窗口") : QStringLiteral("别的窗口");
        QCOMPARE(box.text, refusal.arg(elsewhere));
        QCOMPARE(box.title, QStringLiteral("提示"));
        QCOMPARE(box.flags, platform::MbOk | platform::MbWarning);
        QCOMPARE(other.records(), expected); // nothing written
        // The lists show what is stored now; what was typed stays for the operator to see.
        for (int level = 1; level <= 5; ++level)
            QCOMPARE(ItemTexts(list(level)), namesOfLevel(expected, level));
        for (int level = 2; level <= 5; ++level)
            QCOMPARE(ItemTexts(parentBox(level)), namesOfLevel(expected, level - 1));
        QCOMPARE(nameBox()->text(), button == "按钮4" ? QStringLiteral("苏南") : QStringLiteral("江苏"));
        QVERIFY(!this->button("按钮2")->isEnabled());
        QVERIFY(!this->button("按钮4")->isEnabled());

        // Picked anew, the region is written.
        if (meanwhile == "delete")
            return;
        QVERIFY(clickItem(2, "江苏"));
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(this->button("按钮2"), Qt::LeftButton);
        expected.removeAt(1);
        QCOMPARE(other.records(), expected);
    }

    // Uniqueness is the store's: a name another workstation (or window) stored after this window listed the regions
    // is refused, for a new region and for a change alike, and the table keeps one region of the name.
    void aNameStoredMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("button"); // 按钮1 保存 a new region, 按钮4 修改 江苏 to the name
        QTest::newRow("save") << "按钮1";
        QTest::newRow("modify") << "按钮4";
    }
    void aNameStoredMeanwhileIsRefused()
    {
        QFETCH(QString, button);
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, regions::TablePath(), regions::TableFields());
        open(QList<RegionRecord>(std::begin(kRegions), std::end(kRegions)));
        other.add({"山东", "sd", "二级子项", "华北"});
        if (button == "按钮1") {
            QVERIFY(enter(QStringLiteral("山东"), 2, QStringLiteral("华东")));
        } else {
            QVERIFY(clickItem(2, "江苏"));
            nameBox()->setText(QStringLiteral("山东"));
        }
        m_program->messages.answer(platform::AnswerOk);
        QTest::mouseClick(this->button(button.toUtf8().constData()), Qt::LeftButton);
        QVERIFY(!m_program->messages.shown.isEmpty());
        QCOMPARE(m_program->messages.shown.last().text, QStringLiteral("记录已经存在？"));
        QStringList names;
        for (const RecordValues &region : other.records())
            names << region.at(0).toString();
        QCOMPARE(names.count(QStringLiteral("山东")), 1);
        QVERIFY(names.contains(QStringLiteral("江苏")));
    }

    // Regions of an older table that already share a name are told when the window opens, and none is deleted.
    void namesSharedAlreadyAreToldNotDeleted()
    {
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        OtherWorkstation other(m_backend, regions::TablePath(), regions::TableFields());
        QList<RegionRecord> regions(std::begin(kRegions), std::end(kRegions));
        regions.append({"江苏", "js", "三级子项", "华北"});
        m_program->messages.answer(platform::AnswerOk);
        open(regions);
        QCOMPARE(m_program->messages.shown.size(), 1);
        QCOMPARE(
            m_program->messages.shown[0].text,
            QStringLiteral("区域表中有同名的区域：江苏。\n请删除或改名多余的区域；在那之前不能保证区域名称不重复。"));
        QCOMPARE(other.records().size(), regions.size());
    }
};

QTEST_MAIN(SharedRegionWritesTest)
#include "SharedRegionWritesTest.moc"
