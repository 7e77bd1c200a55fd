/*
 * Builds the headings and table sources of the list printout and writes both into a loaded
 * template. A ListedTable pairs the field names with a forEach that walks the records in order,
 * giving the visitor a reader of text fields. The customer store and any table file are wrapped
 * the same way, so FillList does not depend on which one it prints. The headings mix values read
 * from the company file at call time with values from the main window's snapshot.
 */
#include "printing/ListReport.h"

#include "platform/report/ReportPrinter.h"
#include "platform/system/CompanyInfo.h"
#include "records/model/TableRows.h"

#include <QFileInfo>

namespace printing {

namespace companyFile = platform::CompanyInfo;
using platform::CompanyKey;
using records::TableReading;
namespace {

constexpr int kColumns = 14;
constexpr int kHeadingRows = 3;
// The columns of row 2 that receive the four heading texts, in order.
const int kRow2Columns[4] = {1, 5, 9, 12};

QString titleFor(const QString &companyName, const QString &unnamed)
{
    return (companyName.isEmpty() ? unnamed : companyName) + QStringLiteral("客户资料");
}

} // namespace

ListHeading CustomerListHeading(const CompanySnapshot &company)
{
    // The title comes from the company file's name, or the placeholder when that is empty. Address
    // and telephone come from the snapshot; the contact and contact telephone come from the file.
    return {titleFor(companyFile::Read(CompanyKey::Name), QStringLiteral("？？？？...")),
            {QStringLiteral("公司地址：") + company.address, QStringLiteral("公司电话：") + company.phone1,
             QStringLiteral("联系人:") + companyFile::Read(CompanyKey::ContactPerson),
             QStringLiteral("联系电话：") + companyFile::Read(CompanyKey::ContactPhone)}};
}

ListHeading QueryListHeading(const CompanySnapshot &company)
{
    // The title tests the name in the file now but prints the snapshot's name.
    const QString title = companyFile::Read(CompanyKey::Name).isEmpty() ? QStringLiteral("????...客户资料")
                                                                        : company.name + QStringLiteral("客户资料");
    return {title,
            {QStringLiteral("公司地址：") + company.address, QStringLiteral("公司电话：") + company.phone1,
             QStringLiteral("联系人:") + company.contact, companyFile::Read(CompanyKey::ContactPhone)}};
}

ListedTable CustomerTable()
{
    return {records::CustomerRecords::FieldNames(), records::CustomerRecords::ForEachCustomer};
}

ListedTable TableFile(const QString &path)
{
    // A missing file gives no field names and a forEach that visits nothing, so the list prints
    // its heading rows only.
    if (!QFileInfo::exists(path))
        return {{}, [](const auto &) {}};
    QStringList names;
    {
        TableReading table(path);
        for (int f = 1; f <= table.fieldCount(); ++f)
            names << table.fieldName(f);
    }
    // The lambda keeps only the path, so each forEach call reopens the table; records are numbered
    // from 1.
    return {names, [path](const auto &visit) {
                TableReading table(path);
                // The reader refers to the local table and is only usable during the visit.
                const ListedTable::FieldText text = [&table](int field) { return table.text(field); };
                const int count = table.recordCount();
                for (int i = 1; i <= count; ++i) {
                    table.goTo(i);
                    visit(i, text);
                }
            }};
}

void FillList(platform::ReportSource &source, const ListHeading &heading, const ListedTable &table)
{
    source.SetCellText(1, 1, heading.title);
    for (int i = 0; i < 4; ++i)
        source.SetCellText(2, kRow2Columns[i], heading.row2[i]);
    // At most 14 headings are written; a table with fewer names leaves the remaining heading cells
    // empty.
    for (int f = 1; f <= kColumns && f <= table.fieldNames.size(); ++f)
        source.SetCellText(kHeadingRows, f, table.fieldNames[f - 1]);
    source.SetFixedRows(kHeadingRows);
    // One row is appended after the heading and one after each record, so the sheet ends with an
    // empty row.
    source.AppendRows(1);
    table.forEach([&source](int i, const ListedTable::FieldText &text) {
        const int row = i + kHeadingRows;
        // All 14 columns are read for every record, however many field names the table has.
        for (int f = 1; f <= kColumns; ++f)
            source.SetCellText(row, f, text(f));
        source.SetBorders(row, 1, 1, kColumns, platform::kAllBorders);
        source.AppendRows(1);
    });
}

} // namespace printing
