#pragma once
// A table file as an Excel workbook: one sheet, the field names of the text fields as a bold first row, then every
// record in record order, each value written as text so that telephone numbers, postcodes and codes keep their
// digits and leading zeros; byte fields (the photo) are left out; each column as wide as its longest value.
// The sheet is written row by row (libxlsxwriter's constant-memory mode), so a long table needs no more memory.
#include <QString>

namespace records {

// The table must be open; reading it leaves the current table and its record pointer as they were. Writes the
// whole file or, when that fails, leaves the target as it was; returns an error text, empty on success.
QString WriteTableAsXlsx(const QString &tablePath, const QString &target);

} // namespace records
