// The customer table's one module: finding, listing and the tooltip leave the record pointer and the current
// table where they were, also when a damaged record stops them; a walk over a damaged record keeps what it
// passed on before it; change and delete find the loaded customer by its id wherever it stands now, and write
// nothing when it is gone or no longer holds what was loaded.
#include "records/model/CustomerRecords.h"
#include "records/CustomerFixture.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QTest>

#include <functional>
#include <memory>

using platform::PlatformError;
using platform::RecordStore;
using platform::RecordValues;
using records::CustomerRecords;
using records::LoadedCustomer;
using records::WriteOutcome;

Q_DECLARE_METATYPE(WriteOutcome)

namespace {

RecordValues Customer(const QString &name, const QString &region, const QString &code = {})
{
    RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << QStringLiteral("%1-%2").arg(name).arg(field);
    values[records::kName - 1] = name;
    values[records::kRegion - 1] = region;
    values[records::kShortCode - 1] = code;
    values << QByteArray("photo of " + name.toUtf8());
    return values;
}

QStringList Names(const QList<records::NamedCustomer> &customers)
{
    QStringList names;
    for (const records::NamedCustomer &customer : customers)
        names << customer.name;
    return names;
}

// The customer as a window loads it, found by its name (the first of that name).
LoadedCustomer LoadedNamed(const QString &name)
{
    for (const records::NamedCustomer &customer : CustomerRecords::AllNames())
        if (customer.name == name)
            return LoadedCustomer::Of(customer.id, CustomerRecords::Read(customer.id));
    return {};
}

} // namespace

class CustomerRecordsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> m_folder;
    RecordStore &store = RecordStore::instance();

    // 甲 乙 丙 丁 戊, the region table open and current, the customer table's pointer on 丙.
    void prepare()
    {
        AddRecords(records::TablePath(),
                   {Customer("甲", "北京", "j"), Customer("乙", " 北 京", "y"), Customer("丙", "天津", "b"),
                    Customer("丁", "北京", "d"), Customer("戊", "天津", "b")});
        store.OpenTable(records::TablePath());
        store.SelectTable(records::TablePath());
        store.GoTo(3);
        store.OpenTable(regions::TablePath());
        store.SelectTable(regions::TablePath());
    }
    bool positionKept() const
    {
        if (!store.CurrentTable().endsWith("qyb.edb"))
            return false;
        store.SelectTable(records::TablePath());
        const bool onThird = store.RecordNumber() == 3;
        store.SelectTable(regions::TablePath());
        return onThird;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolderFixture>();
        prepare();
    }
    void cleanup() { m_folder.reset(); }

    void walksLeaveThePointer_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QString>("result");
        QTest::newRow("count") << "count"
                               << "5";
        QTest::newRow("read by id") << "read 4"
                                    << "丁 丁-2";
        QTest::newRow("read an id no record carries") << "read 0"
                                                      << "";
        QTest::newRow("number of an id") << "number 4"
                                         << "4";
        QTest::newRow("first by short code, typed spaces removed") << "code  b "
                                                                   << "3";
        QTest::newRow("names of a region, stored spaces removed") << "region 北京"
                                                                  << "甲 乙 丁";
        QTest::newRow("all names") << "all"
                                   << "甲 乙 丙 丁 戊";
        QTest::newRow("tooltip") << "tooltip 4"
                                 << "客户名：丁|客户地址：丁-2|联系人：丁-3";
        QTest::newRow("no tooltip") << "tooltip 0"
                                    << "";
    }
    void walksLeaveThePointer()
    {
        QFETCH(QString, walk);
        QFETCH(QString, result);
        const QString argument = walk.section(' ', 1);
        // the id of the record numbered by the argument, as a view took it; 0 stays no id
        const records::CustomerId id = argument == "0" ? 0 : CustomerRecords::IdAt(argument.toInt());
        QString got;
        if (walk == "count")
            got = QString::number(CustomerRecords::Count());
        else if (walk.startsWith("read")) {
            const RecordValues values = CustomerRecords::Read(id);
            got = values.isEmpty() ? QString() : values[0].toString() + ' ' + values[1].toString();
        } else if (walk.startsWith("number"))
            got = QString::number(CustomerRecords::NumberOf(id));
        else if (walk.startsWith("code"))
            got = QString::number(CustomerRecords::FindByShortCode(walk.mid(5)));
        else if (walk.startsWith("region")) {
            QList<records::NamedCustomer> found;
            CustomerRecords::ForEachInRegion(argument,
                                             [&](const records::NamedCustomer &customer) { found << customer; });
            got = Names(found).join(' ');
            QCOMPARE(found.first().id, CustomerRecords::IdAt(1));
        } else if (walk == "all")
            got = Names(CustomerRecords::AllNames()).join(' ');
        else
            got = CustomerRecords::TooltipText(id).split("\r\n").mid(0, 3).join('|');
        QCOMPARE(got, result);
        QVERIFY(positionKept());
    }

    void loadMakesTheRecordCurrent()
    {
        QCOMPARE(CustomerRecords::Load(4), Customer("丁", "北京", "d"));
        QCOMPARE(CustomerRecords::CurrentNumber(), 4);
        QVERIFY(store.CurrentTable().endsWith("khb.edb"));
    }

    // The walk passes on the names before the damaged record and stops there with the error; the pointer and the
    // current table are back where they were.
    void aDamagedRecordStopsTheWalkAfterWhatWasPassedOn_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("damaged name") << records::kName;
        QTest::newRow("damaged region") << records::kRegion;
    }
    void aDamagedRecordStopsTheWalkAfterWhatWasPassedOn()
    {
        QFETCH(int, field);
        store.CloseAllTables();
        QVERIFY(DamageField(records::TablePath(), 4, field));
        prepare();
        QStringList names;
        QVERIFY_THROWS_EXCEPTION(PlatformError,
                                 CustomerRecords::ForEachInRegion(
                                     "北京", [&](const records::NamedCustomer &customer) { names << customer.name; }));
        QCOMPARE(names, QStringList({"甲", "乙"}));
        QVERIFY(positionKept());
        if (field == records::kName) {
            QVERIFY_THROWS_EXCEPTION(PlatformError, CustomerRecords::AllNames());
            QVERIFY(positionKept());
        }
        QVERIFY_THROWS_EXCEPTION(PlatformError, CustomerRecords::Load(4));
        QVERIFY(positionKept());
    }

    // The finds look the name and the short code up in indexes of the file instead of reading the records before
    // the one found: a damaged record before it, which stops every walk, does not stop them.
    void findsLookUpWithoutReadingTheRecordsBefore()
    {
        store.CloseAllTables();
        QVERIFY(DamageField(records::TablePath(), 2, records::kName));
        QVERIFY(DamageField(records::TablePath(), 2, records::kShortCode));
        prepare();
        QCOMPARE(CustomerRecords::FindByName("丁"), 4);
        QCOMPARE(CustomerRecords::FindByShortCode("d"), 4);
        QCOMPARE(CustomerRecords::FindByName("己"), 0);
        QVERIFY(positionKept());
    }

    // What a change or delete of the customer loaded as 乙 (or 戊) writes after the table changed in between.
    void writesActOnlyOnTheLoadedCustomer_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("loadedName");
        QTest::addColumn<WriteOutcome>("outcome");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("deleted");
        const QStringList untouched = {"甲", "乙", "丙", "丁", "戊"};
        QTest::newRow("nothing") << ""
                                 << "乙" << WriteOutcome::Written << QStringList{"甲", "新名", "丙", "丁", "戊"}
                                 << QStringList{"甲", "丙", "丁", "戊"};
        QTest::newRow("a customer before it deleted")
            << "delete 甲"
            << "乙" << WriteOutcome::Written << QStringList{"新名", "丙", "丁", "戊"} << QStringList{"丙", "丁", "戊"};
        QTest::newRow("deleted elsewhere") << "delete 乙"
                                           << "乙" << WriteOutcome::Deleted << QStringList{"甲", "丙", "丁", "戊"}
                                           << QStringList{"甲", "丙", "丁", "戊"};
        QTest::newRow("renamed elsewhere")
            << "rename 乙"
            << "乙" << WriteOutcome::Changed << QStringList{"甲", "别名", "丙", "丁", "戊"}
            << QStringList{"甲", "别名", "丙", "丁", "戊"};
        QTest::newRow("photo changed elsewhere") << "photo 乙"
                                                 << "乙" << WriteOutcome::Changed << untouched << untouched;
        QTest::newRow("nothing loaded") << ""
                                        << "" << WriteOutcome::NotLoaded << untouched << untouched;
        // The twin takes no id the deleted customer had: a window that showed 戊 does not write the twin.
        QTest::newRow("the last deleted, a twin added") << "twin 戊"
                                                        << "戊" << WriteOutcome::Deleted << untouched << untouched;
    }
    void writesActOnlyOnTheLoadedCustomer()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, loadedName);
        QFETCH(WriteOutcome, outcome);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, deleted);
        for (const bool deleting : {false, true}) {
            m_folder.reset();
            m_folder = std::make_unique<ProgramFolderFixture>();
            prepare();
            LoadedCustomer loaded = LoadedNamed(loadedName);
            const QString other = meanwhile.section(' ', 1);
            if (meanwhile.startsWith("delete") || meanwhile.startsWith("twin")) {
                const RecordValues values = CustomerRecords::Read(LoadedNamed(other).id);
                QCOMPARE(CustomerRecords::Delete(LoadedNamed(other)), WriteOutcome::Written);
                if (meanwhile.startsWith("twin"))
                    CustomerRecords::Add(values);
            } else if (meanwhile.startsWith("rename") || meanwhile.startsWith("photo")) {
                LoadedCustomer elsewhere = LoadedNamed(other);
                RecordValues values = CustomerRecords::Read(elsewhere.id);
                if (meanwhile.startsWith("rename"))
                    values[records::kName - 1] = QStringLiteral("别名");
                else
                    values[records::kPhoto - 1] = QByteArray("another photo");
                QCOMPARE(CustomerRecords::Change(elsewhere, values), WriteOutcome::Written);
            }
            const QList<RecordValues> before = StoredCustomers();
            if (deleting) {
                QCOMPARE(CustomerRecords::Delete(loaded), outcome);
                QCOMPARE(StoredCustomerNames(), deleted);
            } else {
                const LoadedCustomer asLoaded = loaded;
                QCOMPARE(CustomerRecords::Change(loaded, Customer("新名", "北京")), outcome);
                QCOMPARE(StoredCustomerNames(), changed);
                if (outcome == WriteOutcome::Written) // what it wrote is what it holds now
                    QCOMPARE(loaded.fingerprint, LoadedCustomer::Of(loaded.id, Customer("新名", "北京")).fingerprint);
                else
                    QCOMPARE(loaded.fingerprint, asLoaded.fingerprint);
            }
            if (outcome != WriteOutcome::Written)
                QCOMPARE(StoredCustomers(), before);
        }
    }
};

QTEST_GUILESS_MAIN(CustomerRecordsTest)
#include "CustomerRecordsTest.moc"
