#pragma once
// Customers with every awkward value a file must carry unchanged, and an import run the way the import window
// runs it (regions that do not exist are created).
#include "platform/store/api/RecordStore.h"
#include "records/exchange/CustomerImport.h"

#include <QList>
#include <QString>

// n customers of seven regions: quotes, separators, line breaks (LF, CR LF, CR), leading zeros, long digit runs,
// formula-looking text, spaces at both ends, characters outside the basic plane, empty fields. No photos.
QList<platform::RecordValues> AwkwardCustomers(int n);

// Reads the file, matches its headings and imports every row into the current data folder; the progress is that
// of the import's pass.
records::ImportOutcome ImportWholeFile(const QString &path, bool addDuplicates = false,
                                       const records::ImportProgress &progress = {});

// The fourteen text fields of each record, for comparing customers without their photos.
QList<QStringList> TextFields(const QList<platform::RecordValues> &records);
