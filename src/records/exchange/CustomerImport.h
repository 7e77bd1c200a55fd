#pragma once
// Bringing customers in from a file: a CSV file, the first sheet of an Excel workbook or a file of vCards. The
// file's first row holds the headings; each column is matched to one of the fifteen customer fields by its
// heading, and the operator may change any match or leave a column out.
//
// An import reads the file twice, row by row, so that a file of any length takes no more memory than a short
// one: the check finds the regions that do not exist yet and the names that do, and the import adds every
// customer in one commit of the customer table. When anything fails or the operator cancels, no customer is
// added and the regions the import created are removed again; an import cut short by a crash is undone at
// the next start (ImportJournal).
#include "platform/text/CsvReader.h"
#include "platform/text/RowReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace records {

enum class ImportKind { Csv, Xlsx, VCard };

struct ImportSource {
    QString path;
    ImportKind kind = ImportKind::Csv;
    platform::CsvFormat csv; // for a CSV file
};

// Recognises the kind of file by its content (a zip archive is a workbook, "BEGIN:VCARD" starts a card file,
// anything else is read as CSV) and guesses a CSV file's encoding and separator. Returns an error text for the
// operator, empty when the file can be read.
QString InspectImportFile(const QString &path, ImportSource &source);
std::unique_ptr<platform::RowReader> OpenImportRows(const ImportSource &source);

struct ImportPreview {
    QStringList headings;
    QList<QStringList> rows; // the first rows below the headings
    QString error;
};
ImportPreview ReadImportPreview(const ImportSource &source, int rowCount);

// The customer field (1..15) a column heading names: the program's own field titles and the names spreadsheets
// and address books use ("姓名", "手机", "Mobile", "E-mail", ...); 0 when it names none.
int FieldForHeading(const QString &heading);
// The field of each column; a field is given to its first column only.
QList<int> MatchHeadings(const QStringList &headings);

struct ImportPlan {
    ImportSource source;
    QList<int> columnFields;  // per column: the field 1..15 it fills, 0 when it is left out
    QString regionForUnknown; // rows whose region is empty or does not exist go here; empty: create the regions
    bool addDuplicates = false;
};

// Called now and then with the share of the file read (0..1); returning false cancels.
using ImportProgress = std::function<bool(double done)>;

struct ImportCheck {
    int rows = 0;               // rows below the headings
    QStringList unknownRegions; // regions named that do not exist, in the order they first appear
    QStringList duplicateNames; // names that exist already, in file order (the first thousand)
    int duplicates = 0;         // rows whose name exists already
    int incomplete = 0;         // rows without a name, or without a region when none is picked
    QString error;
    bool cancelled = false;
};
ImportCheck CheckImport(const ImportPlan &plan, const ImportProgress &progress);

struct ImportOutcome {
    int imported = 0;
    int skippedDuplicates = 0;
    int skippedIncomplete = 0;
    QStringList createdRegions;
    QString error; // nothing was imported
    bool cancelled = false;
};
// Creates the regions as first-level regions (unless the plan names a region for them), then adds the customers.
ImportOutcome RunImport(const ImportPlan &plan, const QStringList &regionsToCreate, const ImportProgress &progress);

// "已导入 2,950 位客户，跳过 50 位（名称重复）"
QString OutcomeText(const ImportOutcome &outcome);

} // namespace records
