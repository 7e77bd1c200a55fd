#pragma once
// How the text of a report cell is set on paper: the print face of its style, and its lines, broken to the
// width of the cell. Lines break where text may break (between Chinese characters, after spaces and hyphens)
// and, where a word, an e-mail or a web address is wider than the cell, anywhere inside it, so no text ever
// runs past its cell; a line break in the text always starts a new line.
//
// Lengths are millimetres at the style's own size. Text is measured and drawn without kerning or hinting, so
// a line is as wide on a preview at screen resolution as in a PDF or on a printer.
#include "platform/report/ReportSheet.h"

#include <QFont>
#include <QStringView>

#include <vector>

namespace platform {

// Space between a cell's lines and its text.
constexpr double kCellPaddingX = 0.8;
constexpr double kCellPaddingY = 0.4;

// The font of the style on paper (its face from PrintFaces), at its size times `scale`.
QFont ReportFont(const CellStyle &style, double scale = 1);

struct TextLine {
    qsizetype start = 0;
    qsizetype length = 0;
    double width = 0; // millimetres
};

struct CellLines {
    std::vector<TextLine> lines;
    double lineHeight = 0; // millimetres
    double ascent = 0;     // from the top of a line to its baseline
    double height() const { return double(lines.size()) * lineHeight; }
};

// The lines of the text set in a space `width` millimetres wide (the cell less its padding).
CellLines BreakIntoLines(QStringView text, const CellStyle &style, double width);

// How tall the text set in a cell `cellWidth` wide makes the cell, its padding included; 0 for no text.
double TextHeightInCell(QStringView text, const CellStyle &style, double cellWidth);

} // namespace platform
