/*
 * Builds and deletes the query result table. The copy walks the customer table and keeps each
 * record for which the predicate holds; the typed text is turned into GBK once, and each record's
 * field value per record.
 */
#include "records/CustomerQuery.h"

#include "platform/text/GbkText.h"
#include "platform/text/PinyinService.h"
#include "platform/system/ProgramServices.h"
#include "platform/store/RecordStore.h"
#include "records/CustomerTable.h"

#include <QFile>

using platform::PinyinService;
using platform::RecordStore;

namespace records {

QString QueryResultPath()
{
    return platform::DataFolder() + "cxb.edb";
}

void CopyMatchingCustomers(int field, const QString &typed)
{
    auto &store = RecordStore::instance();
    store.SelectTable(TablePath());
    const bool isText = store.FieldTypeOf(field) == platform::FieldType::Text;
    const QByteArray typedGbk = platform::ToGbk(typed);
    store.CopyRecords(QueryResultPath(), [&] {
        // isText is tested first, so ReadText is never called on the photo field.
        return isText &&
               PinyinService::PronunciationMatch(typedGbk, platform::ToGbk(store.ReadText(field)), true, true);
    });
}

void RemoveQueryResult()
{
    RecordStore::instance().CloseTable(QueryResultPath());
    QFile::remove(QueryResultPath());
    QFile::remove(platform::RecordStore::CompanionPath(QueryResultPath()));
}

} // namespace records
