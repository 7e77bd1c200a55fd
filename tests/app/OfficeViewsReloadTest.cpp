// A main window in office mode while another workstation works on the same server: what the other one adds,
// changes and deletes reaches the region tree, the region box, the list page and the status bar of the panel
// within a second or two, without a click on this workstation. The other workstation is a store of its own with
// its own connection, as another program on another machine has.
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "app/TabControl.h"
#include "dataset/DataFolderSetup.h"
#include "dataset/DataSet.h"
#include "dataset/OfficeMode.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/GuardedApplication.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerTable.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGrid.h"
#include "records/query/ResultGridPage.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionBox.h"
#include "regions/RegionTable.h"
#include "support/PostgresCluster.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

using platform::RecordStore;
using platform::RecordValues;

namespace {

constexpr int kWithinMilliseconds = 2000;

RecordValues Customer(const QString &name, const QString &region, const QString &address = {})
{
    RecordValues values;
    for (int field = 1; field < records::kFieldCount; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[1] = address; // the address
    values[records::kRegion - 1] = region;
    values << QByteArray();
    return values;
}

RecordValues Region(const QString &name)
{
    return {name, QString(), QStringLiteral("一级子项"), QString()};
}

QStringList Texts(const QList<QTreeWidgetItem *> &items)
{
    QStringList texts;
    for (const QTreeWidgetItem *item : items)
        texts << item->text(0);
    return texts;
}

} // namespace

class OfficeViewsReloadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresCluster> m_cluster;
    std::unique_ptr<ProgramTestFixture> m_program;
    std::unique_ptr<RecordStore> m_other; // the other workstation
    MainWindow *m_window = nullptr;

    // The other workstation adds a record to a table of the office database.
    void otherAdds(const QString &path, const RecordValues &values)
    {
        m_other->OpenTable(path);
        m_other->SelectTable(path);
        m_other->RefreshTable();
        m_other->AddRecord(values);
    }

    // The other workstation overwrites the customer of that name, or deletes it when `values` is empty.
    bool otherWritesCustomer(const QString &name, const RecordValues &values)
    {
        m_other->SelectTable(records::TablePath());
        m_other->RefreshTable();
        const int number = m_other->FindByValue(records::kName, name);
        if (number == 0)
            return false;
        m_other->GoTo(number);
        if (values.isEmpty()) {
            m_other->DeleteRecord();
            m_other->PurgeDeleted();
        } else {
            m_other->ModifyRecord(values);
        }
        return true;
    }

    QString workstation() const { return m_cluster->conninfoAs(PostgresCluster::kWorkstation, "office"); }
    RegionTree *tree() const { return Child<RegionTree>(m_window, "树型框1"); }
    RecordPanel *panel() const { return Child<RecordPanel>(m_window, "RecordPanel"); }
    QString notice() const { return Child<StatusBar>(m_window, "状态条1")->notice(); }

    QStringList roots() const
    {
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            items << tree()->topLevelItem(i);
        return Texts(items);
    }

    QStringList customersUnder(const QString &root) const
    {
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (QTreeWidgetItem *item = tree()->topLevelItem(i); item->text(0) == root)
                for (int k = 0; k < item->childCount(); ++k)
                    items << item->child(k);
        return Texts(items);
    }

    QStringList listed() const
    {
        const QAbstractItemModel *model = Child<CustomerList>(m_window, "超级列表框1")->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    QStringList regionBoxItems() const
    {
        const RegionBox *box = panel()->regionBox();
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    }

private slots:
    void initTestCase()
    {
        m_cluster = std::make_unique<PostgresCluster>();
        QVERIFY2(m_cluster->error().isEmpty(), qPrintable(m_cluster->error()));
        // both workstations work as the workstations' role on tables the owner made
        QVERIFY(m_cluster->createOfficeDatabase("office"));
        QCOMPARE(dataset::SetUpOfficeDatabase(workstation(), PostgresCluster::kOwner, PostgresCluster::kPassword),
                 QString());
    }

    void init()
    {
        m_program = std::make_unique<ProgramTestFixture>(false);
        QVERIFY(platform::IniFile::Write(platform::ProgramFolder() + "tallyfern.ini", "office", "Connection",
                                         workstation()));
        QVERIFY(dataset::EnterOfficeModeAtStart());
        QCOMPARE(dataset::EnsureDataFolder(platform::DataFolder()), QString());
        m_cluster->query("TRUNCATE khb, qyb", "office");
        using platform::CompanyKey;
        for (CompanyKey key : {CompanyKey::Name, CompanyKey::Address, CompanyKey::Phone1, CompanyKey::ContactPerson})
            QVERIFY(platform::CompanyInfo::Write(key, QStringLiteral("值")));
        m_other = std::make_unique<RecordStore>();
        m_other->UseServerTables(workstation(), dataset::OfficeTables(platform::DataFolder()));
        otherAdds(regions::TablePath(), Region("北京"));
        otherAdds(regions::TablePath(), Region("天津"));
        otherAdds(records::TablePath(), Customer("甲公司", "北京"));
        otherAdds(records::TablePath(), Customer("乙公司", "北京"));
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        CloseAllWindows();
        m_other.reset();
        RecordStore::instance().UseServerTables({}, {});
        QVERIFY(m_program->allScriptedAnswersUsed());
        m_program.reset();
    }

    // The region 北京 is open in the tree, 乙公司 in the panel, and the list page is in front.
    void viewsFollowTheOtherWorkstation()
    {
        m_window = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(roots(), QStringList({"北京", "天津"}));
        QTreeWidgetItem *beijing = tree()->topLevelItem(0);
        tree()->setCurrentItem(beijing);
        tree()->fillChildren(beijing);
        beijing->setExpanded(true);
        QCOMPARE(customersUnder("北京"), QStringList({"甲公司", "乙公司"}));
        panel()->openCustomer(records::CustomerRecords::IdAt(2));
        QCOMPARE(panel()->nameBox()->text(), QStringLiteral("乙公司"));
        Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(1);
        QCOMPARE(listed(), QStringList({"甲公司", "乙公司"}));

        otherAdds(records::TablePath(), Customer("丙公司", "北京"));
        QTRY_COMPARE_WITH_TIMEOUT(customersUnder("北京"), QStringList({"甲公司", "乙公司", "丙公司"}),
                                  kWithinMilliseconds);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"甲公司", "乙公司", "丙公司"}), kWithinMilliseconds);
        QCOMPARE(notice(), QString()); // the customer the panel shows is as it was

        QVERIFY(otherWritesCustomer("乙公司", Customer("乙公司", "北京", "别处的地址")));
        QTRY_COMPARE_WITH_TIMEOUT(notice(), QStringLiteral("正在显示的客户已在别的电脑或别的窗口被修改，请重新打开。"),
                                  kWithinMilliseconds);

        QVERIFY(otherWritesCustomer("乙公司", {}));
        QTRY_COMPARE_WITH_TIMEOUT(customersUnder("北京"), QStringList({"甲公司", "丙公司"}), kWithinMilliseconds);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"甲公司", "丙公司"}), kWithinMilliseconds);
        QTRY_COMPARE_WITH_TIMEOUT(notice(), QStringLiteral("正在显示的客户已在别的电脑或别的窗口被删除。"),
                                  kWithinMilliseconds);

        otherAdds(regions::TablePath(), Region("上海"));
        QTRY_COMPARE_WITH_TIMEOUT(roots(), QStringList({"北京", "天津", "上海"}), kWithinMilliseconds);
        QTRY_COMPARE_WITH_TIMEOUT(regionBoxItems(), QStringList({"北京", "天津", "上海"}), kWithinMilliseconds);
        QCOMPARE(customersUnder("北京"), QStringList({"甲公司", "丙公司"})); // filled again after the reload
        QVERIFY(tree()->topLevelItem(0)->isExpanded());
        QCOMPARE(m_program->messages.shown.size(), 0);
    }

    // A query result in the grid follows as well: a customer changed elsewhere shows anew, one deleted goes.
    void queryResultFollowsTheOtherWorkstation()
    {
        m_window = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(2);
        records::CopyChosenCustomers({false, true, true});
        auto *grid = Child<ResultGrid>(m_window, "表格2");
        grid->setProviderFile(records::QueryResultPath());
        const auto cell = [grid](int row, int field) {
            return grid->pageModel()->data(grid->pageModel()->index(row, field - 1)).toString();
        };
        QCOMPARE(grid->pageModel()->rowCount(), 2);

        QVERIFY(otherWritesCustomer("乙公司", Customer("乙公司", "北京", "别处的地址")));
        QTRY_COMPARE_WITH_TIMEOUT(cell(1, 2), QStringLiteral("别处的地址"), kWithinMilliseconds); // the address
        QVERIFY(otherWritesCustomer("甲公司", {}));
        QTRY_COMPARE_WITH_TIMEOUT(grid->pageModel()->rowCount(), 1, kWithinMilliseconds);
        QCOMPARE(cell(0, records::kName), QStringLiteral("乙公司"));
        records::RemoveQueryResult();
        grid->setProviderFile(records::TablePath());
    }

    // What this workstation writes itself comes back as a notification too: it must not be told as another's.
    void ownWriteIsNoNews()
    {
        m_window = OpenMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        panel()->openCustomer(records::CustomerRecords::IdAt(1));
        panel()->setInputsEnabled(true);
        panel()->nameBox()->setText(QStringLiteral("甲公司改"));
        m_program->messages.answer(platform::AnswerOk);
        panel()->modify();
        QCOMPARE(notice(), QStringLiteral("已修改客户 甲公司改"));
        // The change comes back from the server; then the other workstation's add shows that it was taken in.
        otherAdds(records::TablePath(), Customer("丙公司", "北京"));
        Child<TabControl>(m_window, "选择夹1")->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"甲公司改", "乙公司", "丙公司"}), kWithinMilliseconds);
        QCOMPARE(notice(), QStringLiteral("已修改客户 甲公司改"));
    }
};

int main(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv); // where the store's errors reach the operator
    OfficeViewsReloadTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OfficeViewsReloadTest.moc"
