/*
 * Collects the numbers of the text fields once and writes their names as the heading, then reads
 * each record from 1 to RecordCount through GoTo and writes those fields in the same order. kept
 * lives to the end of TableAsCsv, across every GoTo. CsvValue guards against formulas first and
 * quotes second, so the apostrophe it adds ends up inside the quotes.
 */
#include "records/exchange/CsvExport.h"

#include "records/model/TableRows.h"

using platform::FieldType;
using platform::KeptPosition;
using platform::RecordStore;

namespace records {
namespace {

// A spreadsheet runs a cell that begins with one of these as a formula.
bool RunsAsFormula(const QString &text)
{
    // front() is read only after the emptiness check.
    return !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
}

QByteArray CsvValue(const QString &text)
{
    // Worked: "=1+2" becomes "'=1+2"; "-a,b" becomes "'-a,b" and is then quoted, giving "'-a,b"
    // wrapped in double quotes.
    QByteArray value = RunsAsFormula(text) ? (QLatin1Char('\'') + text).toUtf8() : text.toUtf8();
    if (value.contains(',') || value.contains('"') || value.contains('\n') || value.contains('\r'))
        value = '"' + value.replace('"', "\"\"") + '"';
    return value;
}

void AppendLine(QByteArray &csv, const QStringList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            csv += ',';
        csv += CsvValue(values[i]);
    }
    // Every line ends with CR LF, the last one included.
    csv += "\r\n";
}

} // namespace

CsvText TableAsCsv(const QString &path)
{
    auto &store = RecordStore::instance();
    const KeptPosition kept(path);
    std::vector<int> textFields;
    QStringList line;
    for (int n = 1; n <= store.FieldCount(); ++n)
        if (store.FieldTypeOf(n) == FieldType::Text) {
            textFields.push_back(n);
            line << store.FieldName(n);
        }
    // The bytes start with the UTF-8 byte-order mark and the record counter at 0, so the heading
    // is not counted.
    CsvText csv{QByteArray("\xEF\xBB\xBF"), 0};
    AppendLine(csv.bytes, line);
    const int count = store.RecordCount();
    // Record numbers are 1-based.
    for (int record = 1; record <= count; ++record) {
        store.GoTo(record);
        line.clear();
        for (int n : textFields)
            line << store.ReadText(n);
        AppendLine(csv.bytes, line);
        ++csv.records;
    }
    return csv;
}

} // namespace records
