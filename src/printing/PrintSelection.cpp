#include "printing/PrintSelection.h"

#include "platform/RecordStore.h"
#include "printing/CompanyDetails.h"
#include "printing/TableReading.h"
#include "records/CustomerTable.h"

#include <QFile>

namespace printing {

QString PrintSelectionPath()
{
    return DataFile(QStringLiteral("dyk.edb"));
}

QStringList CustomerFieldNames()
{
    TableReading customers(customer::TablePath());
    QStringList names;
    for (int n = 1; n <= customers.fieldCount(); ++n)
        names << customers.fieldName(n);
    return names;
}

void SavePrintSelection(const QStringList &fieldNames)
{
    // The table is created anew under the same name: an open copy of the old one must not linger in the store.
    platform::RecordStore::instance().CloseTable(PrintSelectionPath());
    TableReading customers(customer::TablePath());
    customers.copyRecords(PrintSelectionPath(), fieldNames);
}

void RemovePrintSelection()
{
    platform::RecordStore::instance().CloseTable(PrintSelectionPath());
    QFile::remove(PrintSelectionPath());
    QFile::remove(platform::RecordStore::CompanionPath(PrintSelectionPath()));
}

} // namespace printing
