/*
 * Draws the pages of a laid-out sheet with a QPainter, working in millimetres and turning them
 * into device pixels at the painter's logical resolution. PagePainter asks the layout for a page's
 * rows and treats them as up to two runs: the repeated fixed rows, then the page's own rows. It
 * works out which cells a merge covers and paints each cell's background, picture and text. Edge
 * lines are only collected while cells are painted; they are drawn afterwards in two batches,
 * border lines then grid lines, followed by the heading and page number. The free functions draw
 * one page on a given painter, render a page into a white image for the preview, draw every page
 * on a paged device, or write a PDF through a save file that replaces the target only on commit.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportSheet.h"
#include "platform/report/ReportText.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <tuple>
#include <unordered_map>

namespace platform {
namespace {

// Millimetres; drawLines turns this into pixels and never goes below one: at 600 dpi (23.6 dots
// per mm) it is about 4.7 pixels, while at 96 dpi (3.78) it would be 0.76 and so becomes 1.
constexpr double kLineWidth = 0.2;
const QRgb kGridLineColour = qRgb(200, 200, 200);

// The part of a page's rows drawn in one run: the repeated fixed rows, or the page's own rows.
struct RowRun {
    // Sheet row numbers from 1, both ends included; tops[i] is the top of row first + i.
    int first;
    int last;
    std::vector<double> tops; // millimetres; one more than the rows: the bottom of the last row
    int firstPart = 0;        // the part shown of a row printed in parts: of the first row,
    int lastPart = 0;         // and of the last
    int count() const { return last - first + 1; }
    // A run of a single row answers with firstPart, because first is checked before last.
    int partOf(int row) const { return row == first ? firstPart : row == last ? lastPart : 0; }
};

// How a cell is drawn on the page: alone, as the visible part of a merged block, or not at all (covered).
struct Span {
    // paintRun skips covered cells; the block's own cell carries the size of the block as clipped
    // to the run.
    int rows = 1; // 0: covered by a merged block
    int columns = 1;
    // For a merged block this is the block's top row, which lies above the run when the block
    // crosses a page break, so the part on the next page still shows the block's text and style.
    int sourceRow = 0; // the row whose cell gives text and style
};

class PagePainter {
public:
    // Both axes use the vertical logical resolution: at 600 dpi this is 600 / 25.4 ≈ 23.62 pixels
    // per millimetre.
    PagePainter(QPainter &painter, const ReportSheet &sheet, const ReportLayout &layout)
        : m_p(painter), m_sheet(sheet), m_layout(layout), m_options(layout.options()),
          m_dotsPerMm(painter.device()->logicalDpiY() / 25.4)
    {
    }

    // Cells are painted first and every edge line is only collected; all lines are drawn at the
    // end, so a later cell's background fill cannot cover a neighbour's line. save and restore
    // hand the painter back with the caller's hints, pen and font, since PaintReport uses one
    // painter for every page.
    void paint(int page)
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const RowRun &run : runsOf(page))
            paintRun(run);
        drawLines(m_lines, qRgb(0, 0, 0));
        drawLines(m_gridLines, kGridLineColour);
        paintPageLines(page);
        m_p.restore();
    }

private:
    // The fixed rows, 1 to fixedRows, come first when the layout repeats them on this page, and
    // the page's own rows start at the bottom of that run. A page whose last row comes before its
    // first has no rows of its own.
    std::vector<RowRun> runsOf(int page) const
    {
        const ReportLayout::PageRows rows = m_layout.rowsOfPage(page);
        std::vector<RowRun> runs;
        double top = m_layout.sheetTop();
        if (rows.withFixedRows)
            runs.push_back(runOf(1, m_sheet.fixedRows(), top, 0));
        if (rows.last >= rows.first) {
            // When the page holds a single row, that row is both first and last and shows the part
            // given for the first.
            const int lastPart = rows.first == rows.last ? rows.firstPart : 0;
            runs.push_back(
                runOf(rows.first, rows.last, runs.empty() ? top : runs.back().tops.back(), rows.firstPart, lastPart));
        }
        return runs;
    }

    // tops starts at the run's top and grows by each row's height, or by the height of the part
    // shown: from top 10 with rows of 6 and 8 mm it becomes {10, 16, 24}.
    RowRun runOf(int first, int last, double top, int firstPart, int lastPart = 0) const
    {
        RowRun run{first, last, {top}, firstPart, lastPart};
        for (int r = first; r <= last; ++r)
            run.tops.push_back(run.tops.back() + m_layout.partHeight(r, run.partOf(r)));
        return run;
    }

    // The grid is row-major, one Span per cell of the run. Each merge is clipped to the run, all
    // its cells are marked covered, and then its top-left cell inside the run gets the clipped
    // rows, the full columns and the merge's real top row. A merge of rows 5 to 9 and columns 2 to
    // 3, over a run of rows 8 to 20, gives cell (8, 2) the span {2, 2, 5}.
    std::vector<Span> spansOf(const RowRun &run) const
    {
        const int columns = m_sheet.columnCount();
        std::vector<Span> spans(size_t(run.count()) * size_t(columns));
        for (int r = run.first; r <= run.last; ++r)
            for (int c = 1; c <= columns; ++c)
                spans[size_t(r - run.first) * columns + size_t(c - 1)].sourceRow = r;
        for (const CellBlock &m : m_sheet.merges()) {
            const int first = std::max(m.row, run.first), last = std::min(m.lastRow(), run.last);
            if (first > last)
                continue;
            for (int r = first; r <= last; ++r)
                for (int c = m.column; c <= m.lastColumn(); ++c)
                    spans[size_t(r - run.first) * columns + size_t(c - 1)].rows = 0;
            spans[size_t(first - run.first) * columns + size_t(m.column - 1)] = {last - first + 1, m.columns, m.row};
        }
        return spans;
    }

    void paintRun(const RowRun &run)
    {
        const int columns = m_sheet.columnCount();
        const std::vector<Span> spans = spansOf(run);
        for (int r = run.first; r <= run.last; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const Span &span = spans[size_t(r - run.first) * columns + size_t(c - 1)];
                if (span.rows == 0)
                    continue;
                // The width runs from the cell's left edge to the left edge of the column after
                // the span; the height is the difference of tops over the span's rows.
                const QRectF mm(m_layout.columnLeft(c), run.tops[size_t(r - run.first)],
                                m_layout.columnLeft(c + span.columns) - m_layout.columnLeft(c),
                                run.tops[size_t(r - run.first + span.rows)] - run.tops[size_t(r - run.first)]);
                // Only an unmerged row can be printed in parts; a merged block is always drawn
                // whole over its rows.
                const ReportLayout::RowParts *parts = span.rows == 1 ? m_layout.partsOf(r) : nullptr;
                paintCell(span.sourceRow, c, mm, parts, parts ? run.partOf(r) : 0);
            }
        }
    }

    // Draws the cell in `mm` (on paper); of a row printed in parts, the lines of the part.
    void paintCell(int row, int column, const QRectF &mm, const ReportLayout::RowParts *parts, int part)
    {
        const CellStyle &style = m_sheet.style(row, column);
        const QRectF rect = device(mm);
        // A background colour with alpha zero means no background.
        if (qAlpha(style.backColour) != 0 && !m_options.leaveOutBackgrounds)
            m_p.fillRect(rect, colour(style.backColour));
        const QByteArray picture = m_sheet.picture(row, column);
        // A picture goes only into the first part of a row printed in parts, so it is never drawn
        // twice.
        if (!picture.isEmpty() && part == 0)
            paintPicture(picture, rect);
        const QStringView text = m_sheet.text(row, column);
        if (!text.isEmpty())
            paintText(text, style, m_sheet.cellWidth(row, column, m_layout.measuringFactor()), mm, parts, part);
        // Edges are added after the content. For a merged block, the style of its source cell
        // gives the edges around the whole block.
        addEdges(style.edges, rect);
    }

    // The text broken into lines at the cell's width as the sheet measured it (`width`; the layout may scale
    // widths and fonts alike), each line placed by the cell's alignment.
    void paintText(QStringView text, const CellStyle &style, double width, const QRectF &mm,
                   const ReportLayout::RowParts *parts, int part)
    {
        // Lines are broken in the sheet's measuring units, at the cell width less padding on both
        // sides. Only their placing is scaled by textScale, so the breaks match those used to
        // measure row heights.
        const double scale = m_layout.textScale();
        const CellLines set = BreakIntoLines(text, style, width - 2 * kCellPaddingX);
        const double lineHeight = set.lineHeight * scale, padX = kCellPaddingX * scale, padY = kCellPaddingY * scale;
        int first = 0, last = int(set.lines.size());
        double top = mm.top() + padY;
        // A row in parts draws only the lines of its part, starting from the top padding; vertical
        // centring and bottom alignment apply only to a row drawn whole. For centring, a 12 mm
        // cell with 8 mm of text starts the text 2 mm below its top.
        if (parts) {
            std::tie(first, last) = parts->linesOf(part, last, lineHeight, 2 * padY);
        } else if (style.alignment & Qt::AlignVCenter) {
            top = mm.top() + (mm.height() - set.height() * scale) / 2;
        } else if (style.alignment & Qt::AlignBottom) {
            top = mm.bottom() - padY - set.height() * scale;
        }
        m_p.setFont(fontOf(style));
        m_p.setPen(colour(style.textColour));
        for (int i = first; i < last; ++i) {
            const TextLine &line = set.lines[size_t(i)];
            double x = mm.left() + padX;
            if (style.alignment & Qt::AlignHCenter)
                x = mm.left() + (mm.width() - line.width * scale) / 2;
            else if (style.alignment & Qt::AlignRight)
                x = mm.right() - padX - line.width * scale;
            // The baseline counts lines from the first one drawn, so a later part starts again at
            // the top of its cell.
            const double baseline = top + (i - first) * lineHeight + set.ascent * scale;
            m_p.drawText(QPointF(x * m_dotsPerMm, baseline * m_dotsPerMm),
                         text.mid(line.start, line.length).toString());
        }
    }

    void paintPicture(const QByteArray &bytes, const QRectF &rect)
    {
        QImage image;
        // Bytes that do not decode as an image draw nothing.
        if (!image.loadFromData(bytes) || image.isNull())
            return;
        if (m_options.greyscale)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        // The padding is inset on all four sides, and the image is centred and kept in proportion:
        // a 200 × 100 image in a 40 × 40 box becomes 40 × 20 and sits 10 pixels below the box's
        // top.
        const double inset = kCellPaddingX * m_dotsPerMm;
        const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
        QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        m_p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    }

    void addEdges(int edges, const QRectF &r)
    {
        const std::pair<int, QLineF> sides[] = {{BorderLeft, {r.topLeft(), r.bottomLeft()}},
                                                {BorderTop, {r.topLeft(), r.topRight()}},
                                                {BorderRight, {r.topRight(), r.bottomRight()}},
                                                {BorderBottom, {r.bottomLeft(), r.bottomRight()}}};
        // A side whose border bit is set goes among the black lines; otherwise it goes among the
        // grid lines when grid lines are on, and is not drawn when they are off.
        for (const auto &[bit, line] : sides) {
            if (edges & bit)
                m_lines.push_back(line);
            else if (m_options.gridLines)
                m_gridLines.push_back(line);
        }
    }

    void drawLines(const std::vector<QLineF> &lines, QRgb rgb)
    {
        if (lines.empty())
            return;
        // Square caps extend each line by half the pen width, so lines that meet at a corner close
        // it.
        m_p.setPen(QPen(colour(rgb), std::max(1.0, kLineWidth * m_dotsPerMm), Qt::SolidLine, Qt::SquareCap));
        m_p.drawLines(lines.data(), int(lines.size()));
    }

    void paintPageLines(int page)
    {
        // A default style with point size 9 gives the font for both the heading and the page
        // number, each centred in its layout rectangle.
        CellStyle lines;
        lines.pointSize = 9;
        m_p.setFont(ReportFont(lines));
        m_p.setPen(Qt::black);
        if (!m_options.heading.isEmpty())
            m_p.drawText(device(m_layout.headingRect()), Qt::AlignCenter, m_options.heading);
        // Page numbers count from 1 and are shown together with the layout's page count.
        if (m_options.pageNumbers)
            m_p.drawText(device(m_layout.pageNumberRect()), Qt::AlignCenter,
                         QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(m_layout.pageCount()));
    }

    const QFont &fontOf(const CellStyle &style)
    {
        // Fonts are cached by the style's address. The cache lives as long as this PagePainter,
        // which is one page.
        auto found = m_fonts.find(&style);
        if (found == m_fonts.end())
            found = m_fonts.emplace(&style, ReportFont(style, m_layout.textScale())).first;
        return found->second;
    }

    QColor colour(QRgb rgb) const
    {
        if (!m_options.greyscale)
            return QColor(rgb);
        // In greyscale, every colour becomes its qGray value on all three channels.
        const int grey = qGray(rgb);
        return QColor(grey, grey, grey);
    }

    QRectF device(const QRectF &mm) const
    {
        return {mm.x() * m_dotsPerMm, mm.y() * m_dotsPerMm, mm.width() * m_dotsPerMm, mm.height() * m_dotsPerMm};
    }

    QPainter &m_p;
    const ReportSheet &m_sheet;
    const ReportLayout &m_layout;
    const PrintOptions &m_options;
    const double m_dotsPerMm;
    std::unordered_map<const CellStyle *, QFont> m_fonts;
    std::vector<QLineF> m_lines;
    std::vector<QLineF> m_gridLines;
};

} // namespace

void PaintReportPage(QPainter &painter, const ReportSheet &sheet, const ReportLayout &layout, int page)
{
    // A new PagePainter is made for each page, so no line list or font cache carries over from one
    // page to the next.
    PagePainter(painter, sheet, layout).paint(page);
}

QImage RenderReportPage(const ReportSheet &sheet, const ReportLayout &layout, int page, double dotsPerMm)
{
    // The painter measures with the image's whole-number resolution, so the image is sized by the same.
    const int dpi = std::max(1, qRound(dotsPerMm * 25.4));
    const QSizeF paper = layout.paperSize() * (dpi / 25.4);
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // An RGB32 image starts uninitialised, so it is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, sheet, layout, page);
    return image;
}

bool PaintReport(QPagedPaintDevice &device, const ReportSheet &sheet, const ReportLayout &layout)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < layout.pageCount(); ++page) {
        // A new page is started before every page except the first; if the device refuses,
        // printing ends with false.
        if (page > 0 && !device.newPage())
            return false;
        PaintReportPage(painter, sheet, layout, page);
    }
    // With no pages, the painter only begins and ends.
    return painter.end();
}

bool WriteReportPdf(const QString &path, const QString &title, const ReportSheet &sheet, const ReportLayout &layout)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tallyfern"));
        writer.setResolution(600);
        writer.setPageLayout(layout.pageLayout());
        if (!PaintReport(writer, sheet, layout)) {
            // cancelWriting keeps the target as it was.
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

} // namespace platform
