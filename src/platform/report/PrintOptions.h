#pragma once
// The print options of a report: nineteen slots, passed as a list of values (slot 10 a text, the others whole
// numbers) and kept under the names below. What each slot means, and its values:
//
//   0      orientation of the paper: 0 the template's, 1 portrait, 2 landscape
//   1      columns fitted to the width between the margins: 1 stretched or shrunk to fill it exactly;
//          0 the template's widths, shrunk (with the text) only when wider than the page
//   2-5    margins left, top, right, bottom, in hundredths of an inch
//   6      gap between the sheet and the page-number line below it, in millimetres
//   7      page number "第 n 页 共 N 页" under every page: 1 yes, 0 no
//   8      fixed heading rows repeated at the top of every page: 1 yes, 0 on the first page only
//   9      light grid lines around cells that have no border lines of their own: 1 yes, 0 no
//   10     a heading line printed above the sheet on every page: a text, empty for none
//   11     sheet centred between the left and right margins: 1 centred, 0 at the left margin
//   12     printed in shades of grey: 1 yes, 0 in colour
//   13     cell backgrounds left out (saves ink): 1 left out, 0 printed
//   14     two-sided printing: 0 one side, 1 long edge, 2 short edge
//   15     number of copies: 1 or more
//   16     paper size: 0 A4, 1 A3, 2 Letter, 3 B5
//   17     copies collated: 1 yes, 0 no
//   18     first zoom of the preview: -2 page width, -1 whole page, 0 actual size, n > 0 n per cent
//
// A value outside its range falls back to the first value of its row.
#include <QString>
#include <QVariantList>

namespace platform {

struct PrintOptions {
    enum class Orientation { Template, Portrait, Landscape };
    enum class Paper { A4, A3, Letter, B5 };
    enum class Duplex { None, LongEdge, ShortEdge };
    static constexpr int kZoomPageWidth = -2;
    static constexpr int kZoomWholePage = -1;

    Orientation orientation = Orientation::Template;
    bool fitWidth = false;
    double marginLeftMm = 10, marginTopMm = 10, marginRightMm = 10, marginBottomMm = 10;
    double footerGapMm = 5;
    bool pageNumbers = true;
    bool repeatFixedRows = true;
    bool gridLines = false;
    QString heading;
    bool centred = false;
    bool greyscale = false;
    bool leaveOutBackgrounds = false;
    Duplex duplex = Duplex::None;
    int copies = 1;
    Paper paper = Paper::A4;
    bool collate = false;
    int previewZoom = kZoomPageWidth;

    // The options from the nineteen slot values; missing slots keep the defaults above.
    static PrintOptions FromSlots(const QVariantList &values);
};

} // namespace platform
