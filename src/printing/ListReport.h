#pragma once
// Filling the list printout (template "dadyk.grd"): a title, a row of company particulars, the fourteen field
// names as column headings, and one row per record of a table with its fourteen text fields.
#include "printing/CompanyDetails.h"

#include <QString>

namespace platform {
class ReportSource;
}

namespace printing {

// The texts of rows 1 and 2: the title at column 1, then columns 1, 5, 9 and 12.
struct ListHeading {
    QString title;
    QString row2[4];
};

// The customer list's heading: the company name and the contact read from the company file now, the address
// and telephone from the snapshot.
ListHeading CustomerListHeading(const CompanySnapshot &company);
// The query list's heading: mostly from the snapshot; the contact's telephone read now, without a label.
ListHeading QueryListHeading(const CompanySnapshot &company);

// Fills the loaded template with the heading and every record of the table, in record order: record i in row
// i + 3 with its lines drawn, and one empty row after the last. A table file that does not exist lists no
// records. A field that is not text raises the record store's error.
void FillList(platform::ReportSource &source, const ListHeading &heading, const QString &tablePath);

} // namespace printing
