/*
 * Turns the list of slot values into PrintOptions. Each slot is read as a whole number with a
 * fallback and checked against its range, and margins are converted from hundredths of an inch to
 * millimetres.
 */
#include "platform/report/PrintOptions.h"

#include <algorithm>

namespace platform {
namespace {

int slot(const QVariantList &values, int n, int fallback)
{
    // A slot past the list's end, or one whose value does not convert to int, gives the fallback.
    if (n >= values.size())
        return fallback;
    bool ok = false;
    const int value = values.at(n).toInt(&ok);
    return ok ? value : fallback;
}

int ranged(int value, int low, int high)
{
    // Out of range gives low, not the nearest bound: ranged(5, 0, 2) is 0.
    return value >= low && value <= high ? value : low;
}

double inchHundredthsToMm(int value)
{
    // One hundredth of an inch is 0.254 mm, so the fallback 40 gives 10.16 mm; a negative margin
    // becomes 0.
    return value >= 0 ? value * 0.254 : 0.0;
}

} // namespace

PrintOptions PrintOptions::FromSlots(const QVariantList &values)
{
    PrintOptions o;
    o.orientation = Orientation(ranged(slot(values, 0, 0), 0, 2));
    o.fitWidth = slot(values, 1, 0) == 1;
    o.marginLeftMm = inchHundredthsToMm(slot(values, 2, 40));
    o.marginTopMm = inchHundredthsToMm(slot(values, 3, 40));
    o.marginRightMm = inchHundredthsToMm(slot(values, 4, 40));
    o.marginBottomMm = inchHundredthsToMm(slot(values, 5, 40));
    o.footerGapMm = std::max(0, slot(values, 6, 5));
    o.pageNumbers = slot(values, 7, 1) == 1;
    o.repeatFixedRows = slot(values, 8, 1) == 1;
    o.gridLines = slot(values, 9, 0) == 1;
    o.heading = values.size() > 10 ? values.at(10).toString() : QString();
    o.centred = slot(values, 11, 0) == 1;
    o.greyscale = slot(values, 12, 0) == 1;
    o.leaveOutBackgrounds = slot(values, 13, 0) == 1;
    o.duplex = Duplex(ranged(slot(values, 14, 0), 0, 2));
    o.copies = std::max(1, slot(values, 15, 1));
    o.paper = Paper(ranged(slot(values, 16, 0), 0, 3));
    o.collate = slot(values, 17, 0) == 1;
    const int zoom = slot(values, 18, kZoomPageWidth);
    // -2, -1 and 0..800 are kept; 900 or -3 fall back to page width.
    o.previewZoom = zoom >= kZoomPageWidth && zoom <= 800 ? zoom : kZoomPageWidth;
    return o;
}

} // namespace platform
