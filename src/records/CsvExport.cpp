/*
 * Turns a table into CSV bytes and decides whether a path leads to one of the program's own files.
 * TableAsCsv holds the table's position, collects the text fields once for the heading line, then
 * writes every record's text fields in that same order through AppendLine and CsvValue.
 * IsProgramsOwnFile first resolves the path the way a write would reach it, then compares it with
 * the data and backup folders, the program's file kinds and the executable.
 */
#include "records/CsvExport.h"

#include "platform/system/ProgramServices.h"
#include "records/TableRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::FieldType;
using platform::KeptPosition;
using platform::RecordStore;

namespace records {
namespace {

// A spreadsheet runs a cell that begins with one of these as a formula.
bool RunsAsFormula(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
}

QByteArray CsvValue(const QString &text)
{
    // A leading apostrophe makes the cell show as text: "=1+1" is written as "'=1+1".
    QByteArray value = RunsAsFormula(text) ? (QLatin1Char('\'') + text).toUtf8() : text.toUtf8();
    // For example a"b,c becomes "a""b,c".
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
    csv += "\r\n";
}

// The file a write to the path reaches: links followed, "." and ".." resolved as far as the folders exist.
QString WrittenFile(QString path)
{
    // At most 16 hops, so a cycle of links still ends.
    for (int hop = 0; hop < 16 && QFileInfo(path).isSymLink(); ++hop)
        path = QFileInfo(path).symLinkTarget();
    const QFileInfo info(path);
    // canonicalFilePath is empty for a missing folder; the cleaned absolute path is used then.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + '/' + info.fileName();
}

bool Within(const QString &file, const QString &folder)
{
    QString container = QFileInfo(folder).canonicalFilePath();
    if (container.isEmpty())
        container = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The trailing slash keeps a sibling such as "data2" from counting as inside "data".
    return file == container || file.startsWith(container + '/');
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
    // The UTF-8 byte-order mark comes first.
    CsvText csv{QByteArray("\xEF\xBB\xBF"), 0};
    AppendLine(csv.bytes, line);
    const int count = store.RecordCount();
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

bool IsProgramsOwnFile(const QString &path)
{
    static const QStringList ownKinds = {"edb", "edt", "ini", "grd", "lock"};
    const QString file = WrittenFile(path);
    return Within(file, platform::DataFolder()) || Within(file, platform::ProgramFolder() + "bak") ||
           ownKinds.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive) ||
           file == WrittenFile(QCoreApplication::applicationFilePath());
}

} // namespace records
