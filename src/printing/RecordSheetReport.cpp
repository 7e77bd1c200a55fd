/*
 * Writes one customer's sheet into a loaded template: the title in row 1, column 1, then each
 * entry's caption at its row and column and its value one column to the right. Values come from
 * the zero-based onScreen list, so an entry's field number is lowered by one. The photo's bytes go
 * to row 2, column 7; the four colour calls mark the value cells.
 */
#include "printing/RecordSheetReport.h"

#include "platform/report/ReportPrinter.h"

namespace printing {
namespace {

// A caption and the field whose value follows it in the next column (field 0: caption only).
struct SheetEntry {
    int row;
    int column;
    const char *caption;
    int field;
};
const SheetEntry kEntries[] = {
    {2, 1, "客户名称", 1},   {3, 1, "客户地址", 2},  {4, 1, "联系人", 3},    {4, 4, "联系电话", 4},
    {5, 1, "联系人手机", 5}, {5, 4, "公司电话1", 6}, {6, 1, "公司电话2", 7}, {6, 4, "公司传真", 8},
    {7, 1, "网页", 9},       {7, 5, "电子邮件", 10}, {8, 1, "所属地区", 11}, {8, 4, "邮政编码", 12},
    {9, 1, "备注", 14},
};
constexpr int kPhotoField = 15;

} // namespace

void FillRecordSheet(platform::ReportSource &source, const platform::RecordValues &onScreen, const QString &companyName)
{
    source.SetCellText(1, 1, companyName + QStringLiteral("客户资料"));
    for (const SheetEntry &e : kEntries) {
        source.SetCellText(e.row, e.column, QString::fromUtf8(e.caption));
        // Field 1, the name, reads onScreen[0]; a missing index gives an empty text.
        source.SetCellText(e.row, e.column + 1, onScreen.value(e.field - 1).toString());
    }
    source.SetCellPicture(2, 7, onScreen.value(kPhotoField - 1).toByteArray());
    source.SetTextColour(2, 2, 8, 1, kValueColour);
    source.SetTextColour(4, 5, 3, 1, kValueColour);
    source.SetTextColour(7, 6, 1, 1, kValueColour);
    source.SetTextColour(8, 5, 1, 1, kValueColour);
}

} // namespace printing
