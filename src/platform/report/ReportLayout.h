#pragma once
// Where the rows and columns of a sheet land on paper for one set of print options. Rows, each as tall as its
// texts need, flow over as many pages as needed; a row that does not fit what is left of a page starts the
// next one; the fixed heading rows come first on page 1 and, when the options say so, again at the top of
// every later page; a group of rows kept together starts a new page rather than being split; the columns fit
// between the margins. A row taller than a whole page is printed in parts, one a page, its texts continuing
// line by line from part to part. All lengths are millimetres from the top left corner of the paper.
//
// Laying out walks the row heights once (the sheet keeps them once measured) and keeps only where each page
// starts, so the layout of a list of a hundred thousand rows is small and quick; pages are drawn one at a time
// from it.
#include "platform/report/PrintOptions.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <utility>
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
        int firstPart = 0; // the part of the first row the page shows (0 also for a whole row); a
                           // row going on over the next page shows its part 0 unless it is the first
    };

    // The parts of a row printed over several pages: the first fills what was left of its page, each further
    // part but the last a whole page, the last is as tall as the lines left for it.
    struct RowParts {
        double firstSpace = 0;
        double pageSpace = 0;
        int count = 1;
        double lastHeight = 0;
        double heightOf(int part) const { return part + 1 < count ? (part == 0 ? firstSpace : pageSpace) : lastHeight; }
        // The lines [first, second) of a cell's `lines` lines that go into the part, each part taking as many as
        // its height holds under the padding.
        std::pair<int, int> linesOf(int part, int lines, double lineHeight, double padding) const;
    };

    int pageCount() const { return int(m_pageStarts.size()); }
    PageRows rowsOfPage(int page) const; // page from 0
    const PrintOptions &options() const { return m_options; }

    QSizeF paperSize() const { return m_paper; }
    QPageLayout pageLayout() const; // paper and orientation, no margins: the layout places everything
    double sheetTop() const { return m_sheetTop; }
    double columnLeft(int column) const;         // 1 .. columnCount + 1 (the right edge of the last column)
    double rowHeight(int row) const;             // on paper, whole
    const RowParts *partsOf(int row) const;      // nullptr: the row is printed whole
    double partHeight(int row, int part) const;  // on paper; the whole row for a row printed whole
    double textScale() const { return m_scale; } // fonts and pictures shrink with a sheet too wide
    QRectF headingRect() const;                  // the heading line above the sheet
    QRectF pageNumberRect() const;               // the page-number line below the sheet
    // The factor from the sheet's column widths to the widths its texts are broken at: the columns fitted to
    // the page, or 1 where they keep their widths (shrunk together with the text, if at all).
    double measuringFactor() const { return m_measuringFactor; }

private:
    void placeColumns(double availableWidth);
    void paginate(double availableHeight);
    double rowsHeight(int first, int last) const;
    RowParts splitRow(int row, double firstSpace, double pageSpace, bool *linesFit) const;

    const ReportSheet &m_sheet;
    PrintOptions m_options;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QSizeF m_paper;
    QMarginsF m_margins;
    double m_sheetTop = 0;
    double m_sheetBottom = 0;
    double m_scale = 1;
    double m_measuringFactor = 1;
    std::vector<double> m_columnLefts;
    std::vector<std::pair<int, int>> m_pageStarts; // the first own row of each page and its part
    std::map<int, RowParts> m_parts;               // the rows printed in parts
};

} // namespace platform
