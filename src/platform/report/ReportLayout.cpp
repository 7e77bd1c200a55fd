/*
 * Computes where a report sheet lands on paper. The constructor picks the paper size and
 * orientation, replaces margins that leave too little room and fixes the band between the heading
 * and page-number lines; then it places the columns and splits the rows into pages. Pagination
 * records only where each page starts (row and part) and the split of any row taller than a page;
 * rowsOfPage rebuilds a page's rows from two consecutive starts. placeColumns must run before
 * paginate, because it sets m_scale and m_measuringFactor, which every row height depends on.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/ReportSheet.h"
#include "platform/report/ReportText.h"

#include <QPageSize>

#include <algorithm>

namespace platform {
namespace {

constexpr double kLineHeight = 5;  // the heading and page-number lines
constexpr double kEdgeMinimum = 3; // nothing is drawn closer to the paper's edge
constexpr double kLeastSpace = 20; // margins leaving less than this for the sheet are replaced
constexpr double kPlainMargin = 10;

// A4 breaks out of the switch to share the final return, which also catches any value outside the
// enum.
QPageSize::PageSizeId pageSizeOf(PrintOptions::Paper paper)
{
    switch (paper) {
    case PrintOptions::Paper::A3:
        return QPageSize::A3;
    case PrintOptions::Paper::Letter:
        return QPageSize::Letter;
    case PrintOptions::Paper::B5:
        return QPageSize::B5;
    case PrintOptions::Paper::A4:
        break;
    }
    return QPageSize::A4;
}

// An explicit choice in the options wins; Template defers to the sheet's own landscape flag.
QPageLayout::Orientation orientationOf(const PrintOptions &options, const ReportSheet &sheet)
{
    switch (options.orientation) {
    case PrintOptions::Orientation::Portrait:
        return QPageLayout::Portrait;
    case PrintOptions::Orientation::Landscape:
        return QPageLayout::Landscape;
    case PrintOptions::Orientation::Template:
        break;
    }
    return sheet.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

ReportLayout::ReportLayout(const ReportSheet &sheet, const PrintOptions &options, const QPageLayout *paper)
    : m_sheet(sheet), m_options(options), m_pageSize(paper ? paper->pageSize() : QPageSize(pageSizeOf(options.paper))),
      m_orientation(paper ? paper->orientation() : orientationOf(options, sheet))
{
    // QPageSize gives the portrait size; landscape swaps it, so A4's 210 x 297 becomes 297 x 210.
    const QSizeF portrait = m_pageSize.size(QPageSize::Millimeter);
    m_paper = m_orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
    m_margins = {options.marginLeftMm, options.marginTopMm, options.marginRightMm, options.marginBottomMm};
    // Horizontal and vertical margins are checked separately: 100 mm left and right on A4 portrait
    // leave 10 mm, below 20, so both become 10 mm.
    if (m_paper.width() - m_margins.left() - m_margins.right() < kLeastSpace) {
        m_margins.setLeft(kPlainMargin);
        m_margins.setRight(kPlainMargin);
    }
    if (m_paper.height() - m_margins.top() - m_margins.bottom() < kLeastSpace) {
        m_margins.setTop(kPlainMargin);
        m_margins.setBottom(kPlainMargin);
    }

    // The sheet starts no higher than 3 mm from the edge; with a heading it starts at least 3 + 5
    // + 2 = 10 mm down, leaving room for headingRect.
    m_sheetTop = std::max(m_margins.top(), kEdgeMinimum);
    if (!options.heading.isEmpty())
        m_sheetTop = std::max(m_sheetTop, kEdgeMinimum + kLineHeight + 2);
    m_sheetBottom = m_paper.height() - m_margins.bottom();
    // With page numbers on A4 portrait and a 5 mm gap, the sheet ends no lower than 297 - 3 - 5 -
    // 5 = 284 mm.
    if (options.pageNumbers)
        m_sheetBottom = std::min(m_sheetBottom, m_paper.height() - kEdgeMinimum - kLineHeight - options.footerGapMm);
    // At least 20 mm of sheet height is kept however the margins and footer fall, so paginate
    // always gets a positive height.
    m_sheetBottom = std::max(m_sheetBottom, m_sheetTop + kLeastSpace);

    placeColumns(m_paper.width() - m_margins.left() - m_margins.right());
    paginate(m_sheetBottom - m_sheetTop);
}

void ReportLayout::placeColumns(double availableWidth)
{
    const double sheetWidth = m_sheet.totalWidth();
    double widthFactor = 1;
    // Fitting to width changes only the column widths and the widths the texts break at
    // (m_measuringFactor), while fonts keep their size. A too-wide sheet that is not fitted
    // shrinks as a whole through m_scale. For 300 mm of columns in 190 mm: fitting gives factor
    // 0.633 and scale 1; not fitting gives scale 0.633 and measuring factor 1.
    if (sheetWidth > 0 && m_options.fitWidth) {
        widthFactor = availableWidth / sheetWidth;
        m_measuringFactor = widthFactor;
    } else if (sheetWidth > availableWidth) {
        m_scale = availableWidth / sheetWidth; // too wide: everything shrinks alike, text included
        widthFactor = m_scale;
    }
    double x = m_margins.left();
    // Centring uses the placed width; a sheet wider than the space stays at the left margin.
    if (m_options.centred)
        x += std::max(0.0, (availableWidth - sheetWidth * widthFactor) / 2);
    // m_columnLefts holds columnCount + 1 edges: the sheet's left edge, then the right edge of
    // each column in turn.
    m_columnLefts.assign(1, x);
    for (int c = 1; c <= m_sheet.columnCount(); ++c) {
        x += m_sheet.columnWidth(c) * widthFactor;
        m_columnLefts.push_back(x);
    }
}

double ReportLayout::rowHeight(int row) const
{
    // The height is measured at the break width, then shrunk with the whole sheet.
    return m_sheet.neededRowHeight(row, m_measuringFactor) * m_scale;
}

double ReportLayout::rowsHeight(int first, int last) const
{
    double height = 0;
    for (int r = first; r <= last; ++r)
        height += rowHeight(r);
    return height;
}

const ReportLayout::RowParts *ReportLayout::partsOf(int row) const
{
    const auto found = m_parts.find(row);
    return found == m_parts.end() ? nullptr : &found->second;
}

double ReportLayout::partHeight(int row, int part) const
{
    const RowParts *parts = partsOf(row);
    // A row with no recorded parts has one part, the whole row.
    return parts ? parts->heightOf(part) : rowHeight(row);
}

// Walks the parts in order, each taking what fits its space less the padding. With firstSpace 12,
// pageSpace 50, padding 2, lineHeight 5 and 20 lines: part 0 takes floor(10/5) = 2 lines, [0,2);
// part 1 takes 9, [2,11); part 2 takes the rest, [11,20). A part past the last line gets the empty
// range at the end.
std::pair<int, int> ReportLayout::RowParts::linesOf(int part, int lines, double lineHeight, double padding) const
{
    int first = 0;
    for (int p = 0; p <= part && first < lines; ++p) {
        const double space = p == 0 ? firstSpace : pageSpace;
        // The 1e-6 keeps a line that fits exactly from being lost to rounding; a zero line height
        // puts every line into the first part.
        int fit = lineHeight > 0 ? int((space - padding) / lineHeight + 1e-6) : lines;
        if (p > 0)
            fit = std::max(fit, 1); // a page lower than a line still moves on
        // Only the first part can take no lines, when its space is below the padding, because fit
        // is clamped to 0 only there.
        const int last = std::min(lines, first + std::max(fit, 0));
        if (p == part)
            return {first, last};
        first = last;
    }
    return {first, first};
}

// Lays the cells' lines out over parts: the row takes as many parts as its longest cell needs.
ReportLayout::RowParts ReportLayout::splitRow(int row, double firstSpace, double pageSpace, bool *linesFit) const
{
    // Starts as one part. A cell that needs more parts raises count and sets lastHeight; cells
    // ending in the same last part keep the tallest.
    RowParts parts{firstSpace, pageSpace, 1, 0};
    *linesFit = false;
    const double padding = 2 * kCellPaddingY * m_scale;
    for (int c = 1; c <= m_sheet.columnCount(); ++c) {
        int spanRows = 1;
        const double width = m_sheet.cellWidth(row, c, m_measuringFactor, &spanRows);
        const QStringView text = m_sheet.text(row, c);
        // Cells with no width, cells spanning several rows and empty cells do not take part in the
        // split.
        if (width <= 0 || spanRows > 1 || text.isEmpty())
            continue;
        // Lines are broken at the cell's width less the horizontal padding on both sides; only
        // their height is then scaled with the sheet.
        const CellLines set = BreakIntoLines(text, m_sheet.style(row, c), width - 2 * kCellPaddingX);
        const int lines = int(set.lines.size());
        // Next, linesFit is set when any cell places at least one line in the first part; paginate
        // uses it to decide whether to split from the current page at all.
        const double lineHeight = set.lineHeight * m_scale;
        *linesFit = *linesFit || (lines > 0 && parts.linesOf(0, lines, lineHeight, padding).second > 0);
        int part = 0;
        // The loop ends because every part after the first takes at least one line.
        while (parts.linesOf(part, lines, lineHeight, padding).second < lines)
            ++part;
        const auto [first, last] = parts.linesOf(part, lines, lineHeight, padding);
        // The part's height is its own lines plus the vertical padding.
        const double height = (last - first) * lineHeight + padding;
        if (part + 1 > parts.count) {
            parts.count = part + 1;
            parts.lastHeight = height;
        } else if (part + 1 == parts.count) {
            parts.lastHeight = std::max(parts.lastHeight, height);
        }
    }
    return parts;
}

void ReportLayout::paginate(double availableHeight)
{
    const int rows = m_sheet.rowCount();
    const int fixed = m_sheet.fixedRows();
    const int groupRows = m_sheet.keepTogetherRows();
    const int groupStart = m_sheet.keepTogetherFirstRow();
    // Repeated fixed rows take space from every later page, unless they alone fill a page, in
    // which case nothing is taken.
    const double repeated = m_options.repeatFixedRows ? rowsHeight(1, fixed) : 0;
    const double pageSpace = availableHeight - (repeated < availableHeight ? repeated : 0);

    // Page 0 starts at row 1, part 0; newPage charges each later page with the repeated rows'
    // height at once.
    m_pageStarts.assign(1, {1, 0});
    m_parts.clear();
    double used = 0;
    bool pageHasRows = false;
    const auto newPage = [&](int row, int part) {
        m_pageStarts.push_back({row, part});
        used = availableHeight - pageSpace;
        pageHasRows = false;
    };
    for (int r = 1; r <= rows; ++r) {
        const double height = rowHeight(r);
        double needed = height;
        // Groups start at groupStart and every groupRows rows after it, past the fixed rows only;
        // a group's first row asks for the whole group's height, cut at the last row. With
        // groupStart 5 and groupRows 3, rows 5, 8 and 11 ask for three rows. In the test below, a
        // single row taller than a page stays to be split from the current page, while a group too
        // tall still opens a new one.
        if (groupRows > 0 && r > fixed && r >= groupStart && (r - groupStart) % groupRows == 0)
            needed = rowsHeight(r, std::min(rows, r + groupRows - 1));
        // What fits a page starts the next one; a group taller than a page starts one too.
        if (pageHasRows && used + needed > availableHeight && (needed <= pageSpace || needed > height))
            newPage(r, 0);
        // Fixed rows are never split here; the 1e-9 tolerates rounding when rows fill a page
        // exactly.
        if (r <= fixed || used + height <= availableHeight + 1e-9) {
            used += height;
            pageHasRows = true;
            continue;
        }
        // Taller than a whole page: printed in parts, the first in what is left of this page.
        bool linesFit = false;
        // The first part gets what is left of this page.
        RowParts parts = splitRow(r, availableHeight - used, pageSpace, &linesFit);
        // If no line of any cell fits that remainder and the page already has rows, the row opens
        // a fresh page and is split again with a whole page for its first part.
        if (!linesFit && pageHasRows) {
            newPage(r, 0);
            parts = splitRow(r, pageSpace, pageSpace, &linesFit);
        }
        // Each part after the first opens its own page; used then counts only the last part, so
        // the next rows continue below it.
        if (parts.count > 1) {
            m_parts[r] = parts;
            for (int part = 1; part < parts.count; ++part)
                newPage(r, part);
            used += parts.lastHeight;
        } else {
            used += height;
        }
        pageHasRows = true;
    }
}

ReportLayout::PageRows ReportLayout::rowsOfPage(int page) const
{
    // A page out of range gives an empty PageRows, with last 0 below first 1.
    if (page < 0 || page >= pageCount())
        return {};
    const auto [first, firstPart] = m_pageStarts[size_t(page)];
    int last = m_sheet.rowCount();
    if (page + 1 < pageCount()) {
        const auto [next, nextPart] = m_pageStarts[size_t(page) + 1];
        // If the next page goes on with a later part of a row, that row ends this page too;
        // otherwise this page stops before the next page's first row. Starts {5,0},{9,1} give rows
        // 5..9; starts {5,0},{9,0} give rows 5..8.
        last = nextPart > 0 ? next : next - 1;
    }
    // A page that starts inside the fixed rows (taller than a page) does not repeat them.
    const bool repeat = page > 0 && m_options.repeatFixedRows && first > m_sheet.fixedRows() && m_sheet.fixedRows() > 0;
    return {repeat, first, last, firstPart};
}

QPageLayout ReportLayout::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(), QPageLayout::Millimeter);
}

double ReportLayout::columnLeft(int column) const
{
    // Columns out of range are clamped to the outer edges: column 0 gives the left edge, and
    // anything past columnCount + 1 the right edge.
    return m_columnLefts[size_t(std::clamp(column - 1, 0, int(m_columnLefts.size()) - 1))];
}

QRectF ReportLayout::headingRect() const
{
    // The heading's bottom is 2 mm above sheetTop, which the constructor kept at least 10 mm down
    // when there is a heading.
    return {m_margins.left(), m_sheetTop - kLineHeight - 2, m_paper.width() - m_margins.left() - m_margins.right(),
            kLineHeight};
}

QRectF ReportLayout::pageNumberRect() const
{
    // Its top lies footerGapMm below the sheet's bottom; the constructor left room for it above
    // the 3 mm edge.
    return {m_margins.left(), m_sheetBottom + m_options.footerGapMm,
            m_paper.width() - m_margins.left() - m_margins.right(), kLineHeight};
}

} // namespace platform
