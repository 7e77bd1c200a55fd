#pragma once
// A table file as CSV text that spreadsheet programs open with the Chinese intact: UTF-8 with a byte-order
// mark, the field names of the text fields as the first line, then every record in record order with its text
// fields; byte fields (the photo) are left out. Lines end with CR LF; a value holding a comma, a quote or a
// line break is quoted, its quotes doubled. A value that begins with "=", "+", "-", "@", a tab or a carriage
// return gets an apostrophe before it, so that a spreadsheet shows it as text instead of running it as a formula.
#include <QByteArray>
#include <QString>

namespace records {

struct CsvText {
    QByteArray bytes;
    int records = 0; // the records written, heading not counted
};

// The table must be open; reading it leaves the current table and its record pointer as they were.
CsvText TableAsCsv(const QString &path);

} // namespace records
