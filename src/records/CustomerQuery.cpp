#include "records/CustomerQuery.h"

#include "platform/GbkText.h"
#include "platform/PinyinService.h"
#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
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
