#pragma once
// The print templates in the data folder and the print options each printout passes.
#include "platform/report/PrintOptions.h"

#include <QString>

namespace platform {
class ReportSheet;
}

namespace printing {

inline const QString kListTemplate = QStringLiteral("dadyk.grd");   // customer list, query list
inline const QString kSheetTemplate = QStringLiteral("ddzldy.grd"); // record sheet
inline const QString kLabelTemplate = QStringLiteral("bqdy.grd");   // labels

// Copies each original template that the data folder lacks into it; a template already there, edited or
// not, is left alone. Returns false when a missing template could not be written.
bool InstallMissingTemplates(const QString &dataFolder);

// Whether a loaded template has every row and column its printout fills (the list rows 1 to 3 and columns 1 to
// 14, the record sheet rows 1 to 9 and columns 1 to 7, the labels rows 1 to 10 and columns 1 to 8).
bool HoldsTheFilledCells(const QString &templateName, const platform::ReportSheet &sheet);

platform::PrintOptions ListPrintOptions();  // customer list, query list, grid of the print fields
platform::PrintOptions SheetPrintOptions(); // record sheet
platform::PrintOptions LabelPrintOptions(); // labels

} // namespace printing
