#pragma once
// A table file as CSV text that spreadsheet programs open with the Chinese intact: UTF-8 with a byte-order
// mark, the field names of the text fields as the first line, then every record in record order with its text
// fields; byte fields (the photo) are left out. Lines end with CR LF; a value holding a comma, a quote or a
// line break is quoted, its quotes doubled.
#include <QByteArray>
#include <QString>

namespace records {

// The table must be open; reading it leaves the current table and its record pointer as they were.
QByteArray TableAsCsv(const QString &path);

} // namespace records
