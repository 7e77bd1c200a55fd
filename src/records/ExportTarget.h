#pragma once
// Where an export may write: never onto the program's own files (the data folder with its tables, the company
// file, the templates and the music, and the files of the program folder itself), whatever name or link leads
// there.
#include <QString>

namespace records {

// The message that refuses the target, or the empty text when the export may write there.
QString RefusalToExportTo(const QString &path);

} // namespace records
