#pragma once
// Filling a report with a table file as a grid shows it: the field names as headings (repeated on every page),
// then one row per record in record order, texts as they are and pictures of byte fields. A row is as tall as
// its texts, or as a picture where it has one.
#include <QString>

namespace platform {
class ReportSource;
}

namespace printing {

// Builds the sheet from the table; a table file that does not exist gives an empty sheet.
void FillGrid(platform::ReportSource &source, const QString &tablePath);

} // namespace printing
