#include "printing/PrintSelection.h"

#include "platform/store/api/RecordStore.h"
#include "printing/CompanyDetails.h"
#include "records/model/CustomerRecords.h"

#include <QFile>

namespace printing {

QString PrintSelectionPath()
{
    return DataFile(QStringLiteral("dyk.edb"));
}

void SavePrintSelection(const QStringList &fieldNames)
{
    // The table is created anew under the same name: an open copy of the old one must not linger in the store.
    platform::RecordStore::instance().CloseTable(PrintSelectionPath());
    records::CustomerRecords::CopyTo(PrintSelectionPath(), fieldNames);
}

void RemovePrintSelection()
{
    platform::RecordStore::instance().CloseTable(PrintSelectionPath());
    QFile::remove(PrintSelectionPath());
    QFile::remove(platform::RecordStore::CompanionPath(PrintSelectionPath()));
}

} // namespace printing
