/*
 * Runs the pronunciation query over the customer table and keeps the query result table in step
 * with it. FindMatchingCustomers marks matches in a vector indexed by record number.
 * CopyChosenCustomers hands that vector to the store's CopyRecords as a per-record test, so the
 * two must run against an unchanged customer table. FollowChangedCustomers rewrites or deletes
 * result rows from the customer records.
 */
#include "records/query/CustomerQuery.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/GbkText.h"
#include "platform/text/PinyinService.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"

#include <QFile>

using platform::PinyinService;
using platform::RecordStore;

namespace records {

QString QueryResultPath()
{
    return platform::DataFolder() + "cxb.edb";
}

namespace {

// Progress is reported on every 512th record, before it is tested: with 1200 customers the
// callback sees (511, 1200) and (1023, 1200).
constexpr int kTestsBetweenReports = 512;

} // namespace

std::optional<ChosenCustomers> FindMatchingCustomers(int field, const QString &typed, const QueryProgress &progress)
{
    auto &store = RecordStore::instance();
    const platform::KeptPosition kept(TablePath());
    const int count = store.RecordCount();
    // One slot per record plus the unused slot 0, all false, so a field without text returns a
    // vector that chooses nobody.
    ChosenCustomers chosen(size_t(count) + 1, false);
    if (store.FieldTypeOf(field) != platform::FieldType::Text)
        return chosen;
    const QByteArray typedGbk = platform::ToGbk(typed);
    for (int n = 1; n <= count; ++n) {
        if (progress && n % kTestsBetweenReports == 0) {
            if (!progress(n - 1, count))
                return std::nullopt;
            store.SelectTable(TablePath()); // the report may have let other work select another table
        }
        store.GoTo(n);
        chosen[size_t(n)] =
            PinyinService::PronunciationMatch(typedGbk, platform::ToGbk(store.ReadText(field)), true, true);
    }
    return chosen;
}

void CopyChosenCustomers(const ChosenCustomers &chosen)
{
    auto &store = RecordStore::instance();
    store.SelectTable(TablePath());
    store.CopyRecords(QueryResultPath(), [&] {
        // Record numbers past the vector's end, such as records added since the choice, are not
        // copied.
        const size_t n = size_t(store.RecordNumber());
        return n < chosen.size() && chosen[n];
    });
}

void CopyMatchingCustomers(int field, const QString &typed)
{
    // Without a progress callback FindMatchingCustomers never stops early, so the optional always
    // holds a value.
    CopyChosenCustomers(*FindMatchingCustomers(field, typed));
}

void FollowChangedCustomers(const std::set<qint64> &ids)
{
    auto &store = RecordStore::instance();
    if (!store.IsOpen(QueryResultPath()))
        return;
    const platform::KeptPosition kept(QueryResultPath());
    std::vector<qint64> held;
    // Ids are collected before any row changes, because the deletes below would shift the row
    // numbers this loop walks.
    for (int row = 1; row <= store.RecordCount(); ++row)
        if (const qint64 id = store.RecordIdAt(row); ids.empty() || ids.count(id))
            held.push_back(id);
    bool removed = false;
    for (const qint64 id : held) {
        const platform::RecordValues now = CustomerRecords::Read(id);
        store.GoTo(store.RecordNumberOf(id));
        if (now.isEmpty()) {
            store.DeleteRecord();
            removed = true;
        } else {
            store.ModifyRecord(now);
        }
    }
    if (removed)
        store.PurgeDeleted();
}

void RemoveQueryResult()
{
    RecordStore::instance().CloseTable(QueryResultPath());
    QFile::remove(QueryResultPath());
    QFile::remove(platform::RecordStore::CompanionPath(QueryResultPath()));
}

} // namespace records
