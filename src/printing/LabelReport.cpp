/*
 * Writes the label printout into a loaded template. Rows 1 and 2 hold a title and the company's
 * name and address, read from the company file. After them comes one numbered block of seven
 * caption and field lines per customer. CustomerRecords::ForEachCustomer drives the loop and hands
 * each customer's text reader to writeLabel, and the rows of each block are appended after it is
 * written.
 */
#include "printing/LabelReport.h"

#include "platform/report/ReportPrinter.h"
#include "platform/system/CompanyInfo.h"
#include "records/model/CustomerRecords.h"

namespace printing {

namespace companyFile = platform::CompanyInfo;
using platform::CompanyKey;
using records::CustomerRecords;

namespace {

constexpr int kLabelRows = 8; // seven lines and the gap
constexpr int kColumns = 8;

// Each line of a label: two captions, each followed by its field.
struct LabelLine {
    const char *leftCaption;
    int leftField;
    const char *rightCaption;
    int rightField;
};
// Field numbers 1 to 14 are read through the record's text reader. Left pairs go in columns 2 and
// 3, right pairs in columns 5 and 6.
const LabelLine kLines[7] = {
    {"公司名称:", 1, "公司地址:", 2},    {"联系人：", 3, "联系人电话：", 4}, {"联系人手机：", 5, "公司电话1：", 6},
    {"公司电话2：", 7, "公司传真：", 8}, {"网页：", 9, "电子信箱：", 10},    {"区域：", 11, "邮政编码：", 12},
    {"拼音简码：", 13, "备注：", 14},
};

void writeLabel(platform::ReportSource &source, const CustomerRecords::FieldText &text, int k)
{
    // Label k starts at row 8k − 5: label 1 at row 3, just below the two fixed rows, and label 2
    // at row 11. Its number 【k】 goes in column 1 of that first row.
    const int first = kLabelRows * k - 5;
    source.SetCellText(first, 1, QStringLiteral("【%1】").arg(k));
    for (int line = 0; line < 7; ++line) {
        const int row = first + line;
        const LabelLine &l = kLines[line];
        source.SetCellText(row, 2, QString::fromUtf8(l.leftCaption));
        source.SetCellText(row, 3, text(l.leftField));
        source.SetCellText(row, 5, QString::fromUtf8(l.rightCaption));
        source.SetCellText(row, 6, text(l.rightField));
        if (line % 2 == 0)
            source.SetBackColour(row, 1, 1, kColumns, kLabelShade);
    }
}

} // namespace

void FillLabels(platform::ReportSource &source)
{
    const QString name = companyFile::Read(CompanyKey::Name);
    // An empty company name is replaced by the placeholder in the title only; row 2 then shows its
    // caption with nothing after it.
    source.SetCellText(1, 1, (name.isEmpty() ? QStringLiteral("？？？？...") : name) + QStringLiteral("客户资料"));
    source.SetCellText(2, 1, QStringLiteral("公司名称:") + name);
    source.SetCellText(2, 5, QStringLiteral("公司地址:") + companyFile::Read(CompanyKey::Address));
    source.SetFixedRows(2);
    CustomerRecords::ForEachCustomer([&source](int k, const CustomerRecords::FieldText &text) {
        writeLabel(source, text, k);
        // Eight rows, the block's seven lines and its gap, are appended after each label is
        // written.
        source.AppendRows(kLabelRows);
    });
}

} // namespace printing
