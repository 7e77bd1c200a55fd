// A change or delete of the customer a window loaded while another workstation (on table files: another window)
// writes the same customer: written only when the stored customer still holds what was loaded and, on the
// server, still has the version loaded. Runs on table files and on a throwaway server.
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "support/OtherWorkstation.h"
#include "support/TestSupport.h"

#include <QTest>

#include <memory>

using platform::RecordValues;
using records::CustomerRecords;
using records::LoadedCustomer;
using records::WriteOutcome;

Q_DECLARE_METATYPE(WriteOutcome)

namespace {

RecordValues Customer(const QString &name, const QString &address)
{
    RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << QString();
    values[records::kName - 1] = name;
    values[1] = address;
    values[records::kRegion - 1] = QStringLiteral("北京");
    values << QByteArray("photo of " + name.toUtf8());
    return values;
}

} // namespace

class SharedCustomerWritesTest : public QObject {
    Q_OBJECT

    StoreBackend m_backend;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<OtherWorkstation> m_other;
    const QList<RecordValues> m_customers = {Customer("甲", "一号"), Customer("乙", "二号"), Customer("丙", "三号")};

private slots:
    void init()
    {
        QVERIFY2(m_backend.error().isEmpty(), qPrintable(m_backend.error()));
        m_folder = std::make_unique<ProgramFolderFixture>();
        m_other = std::make_unique<OtherWorkstation>(m_backend, records::TablePath(), records::TableFields());
        AddRecords(records::TablePath(), m_customers);
    }
    void cleanup()
    {
        m_other.reset();
        m_folder.reset();
    }

    void writeOfALoadedCustomer_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what the other workstation did to 乙 after it was loaded
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<WriteOutcome>("onFile");
        QTest::addColumn<WriteOutcome>("onServer");
        const auto written = WriteOutcome::Written, changed = WriteOutcome::Changed, gone = WriteOutcome::Deleted;
        for (const bool deleting : {false, true}) {
            const char *const verb = deleting ? "delete" : "change";
            QTest::addRow("%s, nothing meanwhile", verb) << "" << deleting << written << written;
            QTest::addRow("%s after a change", verb) << "change" << deleting << changed << changed;
            QTest::addRow("%s after a delete", verb) << "delete" << deleting << gone << gone;
            // The same values written again: a table file cannot tell, the server's version moved on.
            QTest::addRow("%s after the same values were written", verb) << "same" << deleting << written << changed;
        }
    }
    void writeOfALoadedCustomer()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, deleting);
        QFETCH(WriteOutcome, onFile);
        QFETCH(WriteOutcome, onServer);
        LoadedCustomer loaded;
        QCOMPARE(CustomerRecords::Load(2, &loaded), m_customers[1]);
        QList<RecordValues> expected = m_customers;
        if (meanwhile == "change") {
            expected[1][1] = QStringLiteral("别处写的地址");
            m_other->write(2, expected[1]);
        } else if (meanwhile == "delete") {
            expected.removeAt(1);
            m_other->write(2, {});
        } else if (meanwhile == "same") {
            m_other->write(2, m_customers[1]);
        }
        RecordValues typed = m_customers[1];
        typed[1] = QStringLiteral("新地址");
        const WriteOutcome outcome =
            deleting ? CustomerRecords::Delete(loaded) : CustomerRecords::Change(loaded, typed);
        QCOMPARE(outcome, m_backend.onServer() ? onServer : onFile);
        if (outcome == WriteOutcome::Written) {
            if (deleting)
                expected.removeAt(1);
            else
                expected[1] = typed;
        }
        QCOMPARE(m_other->records(), expected);
    }

    // After a change the window holds what it wrote: a second change of it is no conflict with the first.
    void changesInARowOfOneWindow()
    {
        LoadedCustomer loaded;
        CustomerRecords::Load(2, &loaded);
        RecordValues typed = m_customers[1];
        for (const char *address : {"第一次", "第二次"}) {
            typed[1] = QString::fromUtf8(address);
            QCOMPARE(CustomerRecords::Change(loaded, typed), WriteOutcome::Written);
        }
        QCOMPARE(m_other->records().at(1), typed);
        QCOMPARE(CustomerRecords::Delete(loaded), WriteOutcome::Written);
        QCOMPARE(m_other->records().size(), 2);
    }

    // What this window added it holds as stored: a change right after the add is no conflict, while a change made
    // elsewhere in between still is.
    void changeRightAfterAnAdd_data()
    {
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<WriteOutcome>("outcome");
        QTest::newRow("nothing meanwhile") << false << WriteOutcome::Written;
        QTest::newRow("changed elsewhere meanwhile") << true << WriteOutcome::Changed;
    }
    void changeRightAfterAnAdd()
    {
        QFETCH(bool, changedElsewhere);
        QFETCH(WriteOutcome, outcome);
        LoadedCustomer added = CustomerRecords::Add(Customer("丁", "四号"));
        if (changedElsewhere)
            m_other->write(4, Customer("丁", "别处写的地址"));
        QCOMPARE(CustomerRecords::Change(added, Customer("丁", "五号")), outcome);
        if (outcome != WriteOutcome::Written)
            return;
        QCOMPARE(CustomerRecords::Change(added, Customer("丁", "六号")), WriteOutcome::Written);
        QCOMPARE(m_other->records().at(3), Customer("丁", "六号"));
        QCOMPARE(CustomerRecords::Delete(added), WriteOutcome::Written);
        QCOMPARE(m_other->records(), m_customers);
    }
};

QTEST_MAIN(SharedCustomerWritesTest)
#include "SharedCustomerWritesTest.moc"
