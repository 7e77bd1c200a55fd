#pragma once
// The two ways cards leave the program: every customer the grid shows, or the customer on the record panel.
// Each asks for the file, refuses the program's own files and tells the operator how it went.
#include "platform/store/api/RecordStore.h"

#include <QString>

namespace records {

// The records of an open customer-shaped table (what the grid shows): "导出为vCard名片…".
void ExportCards(const QString &tablePath, int recordCount);
// The panel's values: "导出当前客户为名片…".
void ExportCustomerCard(const platform::RecordValues &customer);

} // namespace records
