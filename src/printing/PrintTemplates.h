#pragma once
// The print templates in the data folder (the data set installs them) and the print options each printout passes.
#include "dataset/DataSet.h"
#include "platform/report/PrintOptions.h"

#include <QString>

namespace platform {
class ReportSheet;
}

namespace printing {

using dataset::kLabelTemplate;
using dataset::kListTemplate;
using dataset::kSheetTemplate;

// Whether a loaded template has every row and column its printout fills (the list rows 1 to 3 and columns 1 to
// 14, the record sheet rows 1 to 9 and columns 1 to 7, the labels rows 1 to 10 and columns 1 to 8).
bool HoldsTheFilledCells(const QString &templateName, const platform::ReportSheet &sheet);

platform::PrintOptions ListPrintOptions();  // customer list, query list, grid of the print fields
platform::PrintOptions SheetPrintOptions(); // record sheet
platform::PrintOptions LabelPrintOptions(); // labels

} // namespace printing
