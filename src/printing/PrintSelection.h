#pragma once
// The print selection table "dyk.edb" (with "dyk.edt"): a copy of the customer table holding only the fields
// chosen for printing, in customer-table order. It exists only while the print settings are open.
#include <QString>
#include <QStringList>

namespace printing {

QString PrintSelectionPath();

// Builds the print selection table anew from every customer with the named fields (all fields when none are
// named); a previous selection is replaced.
void SavePrintSelection(const QStringList &fieldNames);

// Closes the print selection table and deletes its two files; nothing happens when they do not exist.
void RemovePrintSelection();

} // namespace printing
