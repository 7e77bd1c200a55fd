#pragma once
// Where an export may write: never onto something the program keeps, whatever name or link leads there.
#include <QString>

namespace records {

// The message that refuses the target, or the empty text when an export may write there. Refused: anything in the
// data folder or in the staging folder "bak", a file of the program's own kinds wherever it lies (tables and their
// companions, settings, print templates, running markers), and the program, its guide and its settings in the
// program folder. Links are followed as a write follows them.
QString RefusalToExportTo(const QString &path);

} // namespace records
