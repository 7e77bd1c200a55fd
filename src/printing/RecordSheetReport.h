#pragma once
// Filling the record sheet (template "ddzldy.grd") of one customer with the values as they stand on screen.
#include "platform/store/api/RecordStore.h"

#include <QString>

namespace platform {
class ReportSource;
}

namespace printing {

constexpr int kValueColour = 165; // dark red

// Fills the loaded template: the title from the company name, the captions, the fourteen fields but the short
// code (values in dark red) and the photo, from `onScreen` (the fifteen values in field order).
void FillRecordSheet(platform::ReportSource &source, const platform::RecordValues &onScreen,
                     const QString &companyName);

} // namespace printing
