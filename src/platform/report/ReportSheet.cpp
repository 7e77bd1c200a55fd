/*
 * Keeps a report sheet as one row-major vector of cells. Each cell holds a text reference into the
 * TextStore and an index into a table where equal styles are kept once. Pictures sit in a map
 * keyed by cell index and merges in a list, and m_lastMergedRow lets rows below every merge skip
 * that list. The row heights that text needs are measured lazily and cached per width factor in
 * m_needed. Edits mark the rows they touch as unmeasured, and changes that can reach other rows
 * clear the whole cache. reset replaces every table, the text store included, so views returned by
 * text() stay valid only until then.
 */
#include "platform/report/ReportSheet.h"

#include "platform/report/ReportText.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>

namespace platform {

// Cell texts, appended one after another into chunks that never move. A reference packs the chunk number
// into the top 12 bits and the position inside the chunk into the low 20. A text replaced later stays behind
// unused; sheets are filled once, so little is wasted.
class ReportSheet::TextStore {
public:
    // 20 bits of position allow chunks of up to 1 048 576 characters, and the 12 bits left allow
    // 4096 chunks.
    static constexpr quint32 kPositionBits = 20;
    static constexpr quint32 kMaxChunk = 1u << kPositionBits;
    static constexpr size_t kMaxChunks = 1u << (32 - kPositionBits);

    // Returns the reference of the stored text, which is cut to one chunk.
    quint32 add(QStringView text, quint32 &length)
    {
        // A longer text is cut to kMaxChunk characters, and length tells the caller how many were
        // kept.
        length = quint32(std::min<qsizetype>(text.size(), kMaxChunk));
        // A chunk never grows. A text that does not fit starts a new chunk, leaving the rest of
        // the old one unused.
        if (m_chunks.empty() || m_used + length > m_capacity)
            newChunk(length);
        char16_t *chunk = m_chunks.back().get();
        std::memcpy(chunk + m_used, text.utf16(), length * sizeof(char16_t));
        // Example: position 100 in chunk 2 is 2 << 20 | 100 = 2097252.
        const quint32 reference = quint32(m_chunks.size() - 1) << kPositionBits | m_used;
        m_used += length;
        return reference;
    }

    QStringView view(quint32 reference, quint32 length) const
    {
        // An empty cell has offset 0 and may refer to no chunk at all, so length 0 returns before
        // indexing.
        if (length == 0)
            return {};
        const char16_t *chunk = m_chunks[reference >> kPositionBits].get();
        return QStringView(chunk + (reference & (kMaxChunk - 1)), qsizetype(length));
    }

private:
    void newChunk(quint32 atLeast)
    {
        if (m_chunks.size() >= kMaxChunks)
            throw std::length_error("report sheet text store full");
        // Capacities double from 4096 up to kMaxChunk (4096, 8192, 16384 and so on), and a longer
        // text gets a chunk of its own size.
        m_capacity = std::max({atLeast, 4096u, std::min(m_capacity * 2, kMaxChunk)});
        m_chunks.push_back(std::unique_ptr<char16_t[]>(new char16_t[m_capacity]));
        m_used = 0;
    }

    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    quint32 m_capacity = 0;
    quint32 m_used = 0;
};

namespace {

size_t hashOf(const CellStyle &s)
{
    // Styles with equal hashes are then compared whole in styleIndex.
    return qHashMulti(0, s.fontFamily, s.pointSize, s.bold, s.italic, s.alignment, s.textColour, s.backColour, s.edges);
}

} // namespace

ReportSheet::ReportSheet() : m_texts(std::make_unique<TextStore>())
{
    reset(0, 0);
}
ReportSheet::~ReportSheet() = default;
ReportSheet::ReportSheet(ReportSheet &&) noexcept = default;
ReportSheet &ReportSheet::operator=(ReportSheet &&) noexcept = default;

void ReportSheet::reset(int rows, int columns, const CellStyle &style)
{
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_texts = std::make_unique<TextStore>();
    m_pictures.clear();
    m_styles.clear();
    m_styleLookup.clear();
    // The tables were just cleared, so the given style becomes index 0 for every cell and column.
    const quint32 first = styleIndex(style);
    m_cells.assign(size_t(m_rows) * size_t(m_columns), Cell{0, 0, first});
    m_columnStyles.assign(size_t(m_columns), first);
    m_columnWidths.assign(size_t(m_columns), 20.0);
    m_defaultRowHeight = 6;
    m_rowHeights.assign(size_t(m_rows), float(m_defaultRowHeight));
    m_fixedRows = 0;
    m_merges.clear();
    m_keepFirstRow = 1;
    m_keepRows = 0;
    m_needed.clear();
    m_lastMergedRow = 0;
}

bool ReportSheet::contains(int row, int column) const
{
    return row >= 1 && row <= m_rows && column >= 1 && column <= m_columns;
}

void ReportSheet::appendRows(int n)
{
    // A sheet without columns gains no rows.
    if (n <= 0 || m_columns == 0)
        return;
    for (int r = 0; r < n; ++r)
        for (quint32 style : m_columnStyles)
            m_cells.push_back(Cell{0, 0, style});
    m_rowHeights.insert(m_rowHeights.end(), size_t(n), float(m_defaultRowHeight));
    // Rows appended to a cached measurement are marked unmeasured; an empty cache is rebuilt whole
    // when it is next needed.
    if (!m_needed.empty())
        m_needed.insert(m_needed.end(), size_t(n), -1.0f);
    m_rows += n;
}

QStringView ReportSheet::text(int row, int column) const
{
    if (!contains(row, column))
        return {};
    const Cell &cell = m_cells[size_t(index(row, column))];
    return m_texts->view(cell.offset, cell.length);
}

void ReportSheet::setText(int row, int column, QStringView text)
{
    if (!contains(row, column))
        return;
    // The row is marked for measuring again before its text changes.
    remeasure(row, row);
    Cell &cell = m_cells[size_t(index(row, column))];
    // Clearing sets only the length; the characters stay in the store.
    if (text.isEmpty()) {
        cell.length = 0;
        return;
    }
    cell.offset = m_texts->add(text, cell.length);
}

QByteArray ReportSheet::picture(int row, int column) const
{
    if (!contains(row, column))
        return {};
    const auto found = m_pictures.find(index(row, column));
    return found == m_pictures.end() ? QByteArray() : found->second;
}

void ReportSheet::setPicture(int row, int column, const QByteArray &imageFile)
{
    if (!contains(row, column))
        return;
    if (imageFile.isEmpty())
        m_pictures.erase(index(row, column));
    else
        m_pictures[index(row, column)] = imageFile;
}

const CellStyle &ReportSheet::style(int row, int column) const
{
    static const CellStyle none;
    // Outside the sheet, a static default style is returned.
    if (!contains(row, column))
        return none;
    return m_styles[m_cells[size_t(index(row, column))].style];
}

quint32 ReportSheet::styleIndex(const CellStyle &style)
{
    // Styles are bucketed by hash. An equal style already stored returns its index, so identical
    // styles share one entry.
    std::vector<quint32> &candidates = m_styleLookup[hashOf(style)];
    for (quint32 i : candidates)
        if (m_styles[i] == style)
            return i;
    m_styles.push_back(style);
    candidates.push_back(quint32(m_styles.size() - 1));
    return candidates.back();
}

void ReportSheet::setStyle(const CellBlock &block, const CellStyle &style)
{
    restyle(block, [&style](CellStyle &s, int) { s = style; });
}

void ReportSheet::restyle(const CellBlock &block, const std::function<void(CellStyle &, int)> &change)
{
    struct Known {
        quint32 from;
        int edges;
        quint32 to;
    };
    std::vector<Known> known;
    // The block is clipped to the sheet, but edges are judged against the unclipped block, so a
    // block running past the sheet gives its last cells no right or bottom side.
    const int lastRow = std::min(block.lastRow(), m_rows), lastColumn = std::min(block.lastColumn(), m_columns);
    remeasure(block.row, lastRow);
    for (int r = std::max(block.row, 1); r <= lastRow; ++r) {
        for (int c = std::max(block.column, 1); c <= lastColumn; ++c) {
            const int edges = (c == block.column ? BorderLeft : 0) | (r == block.row ? BorderTop : 0) |
                              (c == block.lastColumn() ? BorderRight : 0) | (r == block.lastRow() ? BorderBottom : 0);
            Cell &cell = m_cells[size_t(index(r, c))];
            // Cells with the same old style and the same block sides share one changed style, so
            // change runs once per pair: a 10 × 10 block in one style calls it 9 times, for the
            // corners, sides and middle.
            auto hit = std::find_if(known.begin(), known.end(),
                                    [&](const Known &k) { return k.from == cell.style && k.edges == edges; });
            if (hit == known.end()) {
                CellStyle changed = m_styles[cell.style];
                change(changed, edges);
                known.push_back({cell.style, edges, styleIndex(changed)});
                hit = known.end() - 1;
            }
            cell.style = hit->to;
        }
    }
}

void ReportSheet::setBorders(const CellBlock &block, int borderSet)
{
    // Sides on the block's outline take the outer bit from borderSet; sides inside the block are
    // set when borderSet has the matching inner bit. With only BorderInnerVertical, a middle cell
    // gets left and right lines, and a cell in the left column gets only a right line.
    restyle(block, [borderSet](CellStyle &s, int blockEdges) {
        const auto line = [&](int outer, int inner) {
            return (blockEdges & outer) ? (borderSet & outer) : ((borderSet & inner) ? outer : 0);
        };
        s.edges = line(BorderLeft, BorderInnerVertical) | line(BorderTop, BorderInnerHorizontal) |
                  line(BorderRight, BorderInnerVertical) | line(BorderBottom, BorderInnerHorizontal);
    });
}

void ReportSheet::setColumnStyle(int column, const CellStyle &style)
{
    if (column >= 1 && column <= m_columns)
        m_columnStyles[size_t(column - 1)] = styleIndex(style);
}

double ReportSheet::columnWidth(int column) const
{
    return column >= 1 && column <= m_columns ? m_columnWidths[size_t(column - 1)] : 0.0;
}

void ReportSheet::setColumnWidth(int column, double millimetres)
{
    if (column >= 1 && column <= m_columns && millimetres > 0) {
        m_columnWidths[size_t(column - 1)] = millimetres;
        // Widths change how texts wrap, so every measured height is dropped.
        m_needed.clear();
    }
}

double ReportSheet::totalWidth() const
{
    double sum = 0;
    for (double w : m_columnWidths)
        sum += w;
    return sum;
}

double ReportSheet::rowHeight(int row) const
{
    return row >= 1 && row <= m_rows ? double(m_rowHeights[size_t(row - 1)]) : 0.0;
}

void ReportSheet::setRowHeight(int row, double millimetres)
{
    if (row >= 1 && row <= m_rows && millimetres > 0) {
        m_rowHeights[size_t(row - 1)] = float(millimetres);
        m_needed.clear(); // a row merged with it may grow less now
    }
}

void ReportSheet::setDefaultRowHeight(double millimetres)
{
    // Applies to rows appended later.
    if (millimetres > 0)
        m_defaultRowHeight = millimetres;
}

void ReportSheet::setFixedRows(int n)
{
    // Clamped to the rows the sheet has now.
    m_fixedRows = std::clamp(n, 0, m_rows);
}

void ReportSheet::merge(const CellBlock &block)
{
    // Single cells, empty blocks and blocks not wholly inside the sheet are ignored.
    if (block.rows < 1 || block.columns < 1 || (block.rows == 1 && block.columns == 1))
        return;
    if (!contains(block.row, block.column) || !contains(block.lastRow(), block.lastColumn()))
        return;
    m_merges.push_back(block);
    m_lastMergedRow = std::max(m_lastMergedRow, block.lastRow());
    m_needed.clear();
}

void ReportSheet::setKeepTogether(int firstRow, int rows)
{
    m_keepFirstRow = std::max(firstRow, 1);
    m_keepRows = std::max(rows, 0);
}

void ReportSheet::remeasure(int firstRow, int lastRow) const
{
    if (m_needed.empty())
        return;
    if (firstRow <= m_lastMergedRow) { // a merged block measures rows together
        m_needed.clear();
        return;
    }
    // Rows below every merge are marked one by one; -1 means unmeasured.
    for (int r = std::max(firstRow, 1); r <= std::min(lastRow, m_rows); ++r)
        m_needed[size_t(r - 1)] = -1;
}

const CellBlock *ReportSheet::mergeAt(int row, int column) const
{
    // Rows below the last merged row skip the list; otherwise the first merge that contains the
    // cell is returned.
    if (row > m_lastMergedRow)
        return nullptr;
    for (const CellBlock &m : m_merges)
        if (m.contains(row, column))
            return &m;
    return nullptr;
}

double ReportSheet::cellWidth(int row, int column, double widthFactor, int *rows) const
{
    if (rows)
        *rows = 1;
    const CellBlock *merged = mergeAt(row, column);
    if (!merged)
        return columnWidth(column) * widthFactor;
    // Covered cells have no width of their own. The top-left cell gets the sum of the block's
    // columns and, through rows, the block's row count.
    if (merged->row != row || merged->column != column)
        return 0;
    if (rows)
        *rows = merged->rows;
    double width = 0;
    for (int c = merged->column; c <= merged->lastColumn(); ++c)
        width += columnWidth(c);
    return width * widthFactor;
}

double ReportSheet::neededRowHeight(int row, double widthFactor) const
{
    if (row < 1 || row > m_rows)
        return 0;
    // The cache is built on first use and rebuilt whole when the width factor changes.
    if (m_needed.empty() || m_neededFactor != widthFactor) {
        m_needed.assign(size_t(m_rows), -1.0f);
        m_neededFactor = widthFactor;
    }
    float &needed = m_needed[size_t(row - 1)];
    if (needed < 0)
        needed = float(measureRow(row, widthFactor));
    return needed;
}

double ReportSheet::measureRow(int row, double widthFactor) const
{
    // Measuring starts from the row's set height, so a row never measures lower than that.
    double height = rowHeight(row);
    for (int c = 1; c <= m_columns; ++c) {
        const Cell &cell = m_cells[size_t(index(row, c))];
        // An empty cell can be skipped only below every merge; above that, the cell may lie in a
        // block whose text is in another cell.
        if (cell.length == 0 && row > m_lastMergedRow)
            continue;
        const CellBlock *merged = mergeAt(row, c);
        if (merged && (merged->column != c || merged->lastRow() != row))
            continue; // measured with the block's last row
        const int top = merged ? merged->row : row;
        const QStringView cellText = text(top, c);
        if (cellText.isEmpty())
            continue;
        // A merged block is measured on its last row, as its text height less what the rows above
        // already need. A block over rows 3 and 4 whose text needs 20 mm, with row 3 needing 6 mm,
        // makes row 4 need at least 14 mm.
        double above = 0; // the block's rows above this one
        for (int r = top; r < row; ++r)
            above += neededRowHeight(r, widthFactor);
        const double width = merged ? cellWidth(top, c, widthFactor) : columnWidth(c) * widthFactor;
        height =
            std::max(height, TextHeightInCell(cellText, m_styles[m_cells[size_t(index(top, c))].style], width) - above);
    }
    return height;
}

} // namespace platform
