#pragma once
// The printouts that windows start with a button: each fills its own report and shows its preview at once.
// The windows of the customer records call them through the signal or callback they were handed.
#include "platform/RecordStore.h"
#include "printing/CompanyDetails.h"

#include <QString>

namespace printing {

// "打开Tallyfern模板失败!": a template that is missing or cannot be loaded.
void ShowTemplateFailure();

// The record sheet of the customer as the boxes show it now (the fifteen values in field order, saved or not).
void PrintRecordSheet(const platform::RecordValues &onScreen);

// The list of the query result table "cxb.edb", headed with the main window's company snapshot.
void PrintQueryList(const CompanySnapshot &company = MainWindowSnapshot());

// The table file a grid shows, as the grid shows it.
void PrintGrid(const QString &tablePath);

} // namespace printing
