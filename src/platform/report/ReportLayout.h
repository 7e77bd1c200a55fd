#pragma once
// Where the rows and columns of a sheet land on paper for one set of print options. Rows flow over as many
// pages as needed; the fixed heading rows come first on page 1 and, when the options say so, again at the top
// of every later page; a group of rows kept together starts a new page rather than being split; the columns
// fit between the margins. All lengths are millimetres from the top left corner of the paper.
//
// Laying out walks the row heights once and keeps only where each page starts, so the layout of a list of a
// hundred thousand rows is small and quick; pages are drawn one at a time from it.
#include "platform/report/PrintOptions.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace platform {

class ReportSheet;

// The sheet must outlive its layout.
class ReportLayout {
public:
    // The paper and orientation come from the options and the sheet, or from `paper` when given (the printer's
    // page as the operator chose it in the print dialog).
    ReportLayout(const ReportSheet &sheet, const PrintOptions &options, const QPageLayout *paper = nullptr);

    struct PageRows {
        bool withFixedRows = false; // the fixed rows are drawn above the page's own rows
        int first = 1;              // the page's own rows, first to last (none when last < first)
        int last = 0;
    };

    int pageCount() const { return int(m_pageStarts.size()); }
    PageRows rowsOfPage(int page) const; // page from 0
    const PrintOptions &options() const { return m_options; }

    QSizeF paperSize() const { return m_paper; }
    QPageLayout pageLayout() const; // paper and orientation, no margins: the layout places everything
    double sheetTop() const { return m_sheetTop; }
    double columnLeft(int column) const;         // 1 .. columnCount + 1 (the right edge of the last column)
    double rowHeight(int row) const;             // on paper
    double textScale() const { return m_scale; } // fonts and pictures shrink with a sheet too wide
    QRectF headingRect() const;                  // the heading line above the sheet
    QRectF pageNumberRect() const;               // the page-number line below the sheet

private:
    void placeColumns(double availableWidth);
    void paginate(double availableHeight);
    double rowsHeight(int first, int last) const;

    const ReportSheet &m_sheet;
    PrintOptions m_options;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QSizeF m_paper;
    QMarginsF m_margins;
    double m_sheetTop = 0;
    double m_sheetBottom = 0;
    double m_scale = 1;
    std::vector<double> m_columnLefts;
    std::vector<int> m_pageStarts; // the first own row of each page
};

} // namespace platform
