#pragma once
// The sheet of a report: a grid of cells, each holding a text or a picture and a style (font, alignment, text
// and background colour, its own four border lines), with column widths and row heights in millimetres, merged
// blocks, the fixed heading rows that repeat on every page and the groups of rows that stay on one page.
// A row's height is the least it has on paper: a row grows to hold every line of its texts.
// Rows and columns count from 1; a cell outside the sheet is ignored by every setter and reads as empty.
//
// A customer list holds a hundred thousand rows, so a cell is twelve bytes: its text lives in the sheet's text
// store and its style is an index into the sheet's list of distinct styles.
#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <Qt>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// A border set names lines of a block of cells: its outer edges and the lines between its cells.
enum BorderLine {
    BorderLeft = 1,
    BorderTop = 2,
    BorderRight = 4,
    BorderBottom = 8,
    BorderInnerVertical = 16,
    BorderInnerHorizontal = 32,
};
constexpr int kAllBorders = 63;

struct CellStyle {
    QString fontFamily = QStringLiteral("宋体");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRgb textColour = 0xff000000;
    QRgb backColour = 0; // transparent: no background
    int edges = 0;       // this cell's own lines: BorderLeft | BorderTop | BorderRight | BorderBottom
    bool operator==(const CellStyle &) const = default;
};

struct CellBlock {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;
    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
    bool contains(int r, int c) const { return r >= row && r <= lastRow() && c >= column && c <= lastColumn(); }
};

class ReportSheet {
public:
    ReportSheet();
    ~ReportSheet();
    ReportSheet(ReportSheet &&) noexcept;
    ReportSheet &operator=(ReportSheet &&) noexcept;

    // Empties the sheet and gives it rows × columns empty cells of the style, 20 mm columns and 6 mm rows.
    void reset(int rows, int columns, const CellStyle &style = {});
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    bool contains(int row, int column) const;
    // Appends n empty rows of the default row height; their cells take the column styles.
    void appendRows(int n);

    QStringView text(int row, int column) const;
    void setText(int row, int column, QStringView text);
    QByteArray picture(int row, int column) const; // the bytes of a picture file; empty: none
    void setPicture(int row, int column, const QByteArray &imageFile);

    const CellStyle &style(int row, int column) const;
    void setStyle(const CellBlock &block, const CellStyle &style);
    // Changes the style of every cell of the block. The change is told which outer edges of the block the cell
    // lies on (BorderLeft when it is in the block's first column, and so on) and must depend only on that and
    // on the style, so each distinct new style is computed once per block.
    void restyle(const CellBlock &block, const std::function<void(CellStyle &, int blockEdges)> &change);
    // Gives the cells of the block the lines of the border set: its outer edges, and the lines between its
    // cells. Lines the set leaves out are removed from the block's cells.
    void setBorders(const CellBlock &block, int borderSet);
    // The style of the column's cells in appended rows.
    void setColumnStyle(int column, const CellStyle &style);

    double columnWidth(int column) const;
    void setColumnWidth(int column, double millimetres);
    double totalWidth() const;
    double rowHeight(int row) const; // the least height
    void setRowHeight(int row, double millimetres);
    // The height the row needs on paper when every column is `widthFactor` times its width: its own height,
    // or more where a text needs more lines (a text of a block merged over rows grows the block's last row).
    // Measured when first asked and kept until the row, its texts or the factor change.
    double neededRowHeight(int row, double widthFactor) const;
    // The width of the cell on paper with the factor, a merged block's whole width; 0 for a covered cell.
    // `rows` tells how many rows the cell spans.
    double cellWidth(int row, int column, double widthFactor, int *rows = nullptr) const;
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double millimetres);

    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n); // limited to 0 .. rowCount()

    const std::vector<CellBlock> &merges() const { return m_merges; }
    void merge(const CellBlock &block); // a block outside the sheet or of one cell is ignored

    // Groups of `rows` rows starting at firstRow are never split over two pages (unless one is taller than a
    // page). rows 0: no groups.
    void setKeepTogether(int firstRow, int rows);
    int keepTogetherFirstRow() const { return m_keepFirstRow; }
    int keepTogetherRows() const { return m_keepRows; }

    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape) { m_landscape = landscape; }

private:
    struct Cell {
        quint32 offset = 0; // into the text store
        quint32 length = 0;
        quint32 style = 0;
    };
    class TextStore;

    qsizetype index(int row, int column) const { return qsizetype(row - 1) * m_columns + (column - 1); }
    quint32 styleIndex(const CellStyle &style);
    void remeasure(int firstRow, int lastRow) const;
    double measureRow(int row, double widthFactor) const;
    const CellBlock *mergeAt(int row, int column) const; // the merged block the cell lies in

    int m_rows = 0;
    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::unique_ptr<TextStore> m_texts;
    std::unordered_map<qsizetype, QByteArray> m_pictures;
    std::vector<CellStyle> m_styles;
    std::unordered_map<size_t, std::vector<quint32>> m_styleLookup; // hash -> indexes of styles with that hash
    std::vector<quint32> m_columnStyles;
    std::vector<double> m_columnWidths;
    std::vector<float> m_rowHeights;
    double m_defaultRowHeight = 6;
    int m_fixedRows = 0;
    std::vector<CellBlock> m_merges;
    int m_keepFirstRow = 1;
    int m_keepRows = 0;
    bool m_landscape = false;
    mutable std::vector<float> m_needed; // measured heights, negative: not measured; empty: none measured
    mutable double m_neededFactor = 0;
    int m_lastMergedRow = 0;
};

} // namespace platform
