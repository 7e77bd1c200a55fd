#pragma once
// Filling the list printout (template "dadyk.grd"): a title, a row of company particulars, the fourteen field
// names as column headings, and one row per record of a table with its fourteen text fields.
#include "printing/CompanyDetails.h"
#include "records/model/CustomerRecords.h"

#include <QString>
#include <QStringList>

#include <functional>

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

// The table a list prints: its field names, and its records in record order, each with a reader of its text
// fields.
struct ListedTable {
    using FieldText = records::CustomerRecords::FieldText;
    QStringList fieldNames;
    std::function<void(const std::function<void(int record, const FieldText &text)> &visit)> forEach;
};
ListedTable CustomerTable();                // the customers
ListedTable TableFile(const QString &path); // a table file such as the query result; a missing one lists nothing

// Fills the loaded template with the heading and every record of the table: record i in row i + 3 with its
// lines drawn, and one empty row after the last. A field that is not text raises the record store's error.
void FillList(platform::ReportSource &source, const ListHeading &heading, const ListedTable &table);

} // namespace printing
