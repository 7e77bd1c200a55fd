#pragma once
// The printouts that windows start with a button: each fills its own report and shows its preview at once.
// The windows of the customer records call them through the signal or callback they were handed.
#include "platform/report/ReportPrinter.h"
#include "platform/store/api/RecordStore.h"
#include "printing/CompanyDetails.h"

#include <QString>

#include <functional>
#include <optional>

namespace printing {

// Loads the template of the data folder into a new report, fills it and sets its print options. A template that
// is missing, cannot be loaded or lacks cells the printout fills says "打开Tallyfern模板失败!" and gives no
// report.
std::optional<platform::ReportSource> FilledReport(const QString &templateName,
                                                   const std::function<void(platform::ReportSource &)> &fill,
                                                   const platform::PrintOptions &options);

// The record sheet of the customer as the boxes show it now (the fifteen values in field order, saved or not).
void PrintRecordSheet(const platform::RecordValues &onScreen);

// The list of the query result table "cxb.edb", headed with the main window's company snapshot.
void PrintQueryList(const CompanySnapshot &company = MainWindowSnapshot());

// The table file a grid shows, as the grid shows it.
void PrintGrid(const QString &tablePath);

} // namespace printing
