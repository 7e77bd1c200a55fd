/*
 * Turns a table file into a report sheet. Row 1 holds the field names in the heading style and
 * stays fixed; each record follows in its own row, with text fields as text and other fields as
 * pictures made from their bytes. Column widths are counted in half-width characters while filling
 * and turned into millimetres at the end, while picture columns get a fixed 30 mm. The table is
 * read once, record by record.
 */
#include "printing/GridReport.h"

#include "platform/report/ReportPrinter.h"
#include "records/model/TableRows.h"

#include <QFileInfo>

#include <vector>

namespace printing {
using records::TableReading;
namespace {

constexpr double kPhotoWidth = 30; // millimetres
constexpr double kPhotoRowHeight = 24;
constexpr double kMmPerHalfWidthCharacter = 1.6;

platform::CellStyle bodyStyle()
{
    platform::CellStyle style;
    style.pointSize = 8;
    return style;
}

platform::CellStyle headingStyle()
{
    platform::CellStyle style;
    style.fontFamily = QStringLiteral("黑体");
    style.pointSize = 9;
    style.bold = true;
    style.alignment = Qt::AlignCenter;
    style.backColour = qRgb(0xdc, 0xe6, 0xf0);
    return style;
}

// The width a text needs, counting a character beyond Latin-1 as two half-width characters.
int halfWidths(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x100 ? 1 : 2;
    return n;
}

double columnWidthFor(int halfWidthCharacters)
{
    // 1.6 mm per half-width character plus 2 mm, kept between 12 and 60 mm. Five characters give
    // 10 mm, raised to 12; twenty give 34 mm; forty or more give 60 mm.
    return std::clamp(halfWidthCharacters * kMmPerHalfWidthCharacter + 2, 12.0, 60.0);
}

} // namespace

void FillGrid(platform::ReportSource &source, const QString &tablePath)
{
    platform::ReportSheet &sheet = source.sheet();
    // A missing file leaves a sheet with no rows and no columns, and no error is raised.
    if (!QFileInfo::exists(tablePath)) {
        sheet.reset(0, 0);
        return;
    }
    TableReading table(tablePath);
    const int fields = table.fieldCount(), count = table.recordCount();
    // The sheet starts with the heading row only; the record rows are appended once the record
    // count is known.
    sheet.reset(1, fields, bodyStyle());
    sheet.setStyle({1, 1, 1, fields}, headingStyle());
    // Widths start from the field names, so a column is never narrower than its heading.
    std::vector<int> widest(size_t(fields), 0);
    std::vector<bool> text(size_t(fields), true);
    for (int f = 1; f <= fields; ++f) {
        sheet.setText(1, f, table.fieldName(f));
        widest[size_t(f - 1)] = halfWidths(table.fieldName(f));
        text[size_t(f - 1)] = table.isText(f);
    }
    sheet.appendRows(count);
    // Record r goes to sheet row r + 1, below the heading.
    for (int r = 1; r <= count; ++r) {
        table.goTo(r);
        for (int f = 1; f <= fields; ++f) {
            if (!text[size_t(f - 1)]) {
                const QByteArray photo = table.bytes(f);
                sheet.setPicture(r + 1, f, photo);
                // Only a non-empty picture raises the row to 24 mm; a row whose byte fields are
                // all empty keeps its text height.
                if (!photo.isEmpty())
                    sheet.setRowHeight(r + 1, kPhotoRowHeight);
                continue;
            }
            const QString value = table.text(f);
            sheet.setText(r + 1, f, value);
            widest[size_t(f - 1)] = std::max(widest[size_t(f - 1)], halfWidths(value));
        }
    }
    for (int f = 1; f <= fields; ++f)
        sheet.setColumnWidth(f, text[size_t(f - 1)] ? columnWidthFor(widest[size_t(f - 1)]) : kPhotoWidth);
    // The borders cover the heading and every record row.
    sheet.setBorders({1, 1, count + 1, fields}, platform::kAllBorders);
    sheet.setFixedRows(1);
}

} // namespace printing
