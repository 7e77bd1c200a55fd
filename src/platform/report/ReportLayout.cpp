#include "platform/report/ReportLayout.h"

#include "platform/report/ReportSheet.h"

#include <QPageSize>

#include <algorithm>

namespace platform {
namespace {

constexpr double kLineHeight = 5;  // the heading and page-number lines
constexpr double kEdgeMinimum = 3; // nothing is drawn closer to the paper's edge
constexpr double kLeastSpace = 20; // margins leaving less than this for the sheet are replaced
constexpr double kPlainMargin = 10;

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
    const QSizeF portrait = m_pageSize.size(QPageSize::Millimeter);
    m_paper = m_orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
    m_margins = {options.marginLeftMm, options.marginTopMm, options.marginRightMm, options.marginBottomMm};
    if (m_paper.width() - m_margins.left() - m_margins.right() < kLeastSpace) {
        m_margins.setLeft(kPlainMargin);
        m_margins.setRight(kPlainMargin);
    }
    if (m_paper.height() - m_margins.top() - m_margins.bottom() < kLeastSpace) {
        m_margins.setTop(kPlainMargin);
        m_margins.setBottom(kPlainMargin);
    }

    m_sheetTop = std::max(m_margins.top(), kEdgeMinimum);
    if (!options.heading.isEmpty())
        m_sheetTop = std::max(m_sheetTop, kEdgeMinimum + kLineHeight + 2);
    m_sheetBottom = m_paper.height() - m_margins.bottom();
    if (options.pageNumbers)
        m_sheetBottom = std::min(m_sheetBottom, m_paper.height() - kEdgeMinimum - kLineHeight - options.footerGapMm);
    m_sheetBottom = std::max(m_sheetBottom, m_sheetTop + kLeastSpace);

    placeColumns(m_paper.width() - m_margins.left() - m_margins.right());
    paginate(m_sheetBottom - m_sheetTop);
}

void ReportLayout::placeColumns(double availableWidth)
{
    const double sheetWidth = m_sheet.totalWidth();
    double widthFactor = 1;
    if (sheetWidth > 0 && m_options.fitWidth) {
        widthFactor = availableWidth / sheetWidth;
    } else if (sheetWidth > availableWidth) {
        m_scale = availableWidth / sheetWidth; // too wide: everything shrinks alike, text included
        widthFactor = m_scale;
    }
    double x = m_margins.left();
    if (m_options.centred)
        x += std::max(0.0, (availableWidth - sheetWidth * widthFactor) / 2);
    m_columnLefts.assign(1, x);
    for (int c = 1; c <= m_sheet.columnCount(); ++c) {
        x += m_sheet.columnWidth(c) * widthFactor;
        m_columnLefts.push_back(x);
    }
}

double ReportLayout::rowHeight(int row) const
{
    return m_sheet.rowHeight(row) * m_scale;
}

double ReportLayout::rowsHeight(int first, int last) const
{
    double height = 0;
    for (int r = first; r <= last; ++r)
        height += rowHeight(r);
    return height;
}

void ReportLayout::paginate(double availableHeight)
{
    const int rows = m_sheet.rowCount();
    const int fixed = m_sheet.fixedRows();
    const int groupRows = m_sheet.keepTogetherRows();
    const int groupStart = m_sheet.keepTogetherFirstRow();
    const double repeated = m_options.repeatFixedRows ? rowsHeight(1, fixed) : 0;

    m_pageStarts.assign(1, 1);
    double used = 0;
    bool pageHasRows = false;
    for (int r = 1; r <= rows; ++r) {
        double needed = rowHeight(r);
        if (groupRows > 0 && r > fixed && r >= groupStart && (r - groupStart) % groupRows == 0)
            needed = rowsHeight(r, std::min(rows, r + groupRows - 1));
        if (pageHasRows && used + needed > availableHeight) {
            m_pageStarts.push_back(r);
            used = repeated;
        }
        used += rowHeight(r);
        pageHasRows = true;
    }
}

ReportLayout::PageRows ReportLayout::rowsOfPage(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const int first = m_pageStarts[size_t(page)];
    const int last = page + 1 < pageCount() ? m_pageStarts[size_t(page) + 1] - 1 : m_sheet.rowCount();
    // A page that starts inside the fixed rows (taller than a page) does not repeat them.
    return {page > 0 && m_options.repeatFixedRows && first > m_sheet.fixedRows() && m_sheet.fixedRows() > 0, first,
            last};
}

QPageLayout ReportLayout::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(), QPageLayout::Millimeter);
}

double ReportLayout::columnLeft(int column) const
{
    return m_columnLefts[size_t(std::clamp(column - 1, 0, int(m_columnLefts.size()) - 1))];
}

QRectF ReportLayout::headingRect() const
{
    return {m_margins.left(), m_sheetTop - kLineHeight - 2, m_paper.width() - m_margins.left() - m_margins.right(),
            kLineHeight};
}

QRectF ReportLayout::pageNumberRect() const
{
    return {m_margins.left(), m_sheetBottom + m_options.footerGapMm,
            m_paper.width() - m_margins.left() - m_margins.right(), kLineHeight};
}

} // namespace platform
