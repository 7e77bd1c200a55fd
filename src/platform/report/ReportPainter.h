#pragma once
// Drawing a laid-out sheet: one page on any paint device (a preview image, a printer, a PDF writer), or every
// page in turn on a printer or PDF writer. Each page is drawn from the sheet when its turn comes, so a long
// report never holds the drawing of more than one page.
#include <QImage>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace platform {

class ReportLayout;
class ReportSheet;

// Draws page `page` (from 0). The painter's origin is the top left corner of the paper, in device pixels.
void PaintReportPage(QPainter &painter, const ReportSheet &sheet, const ReportLayout &layout, int page);

// The page as an image with `dotsPerMm` pixels per millimetre, for the preview.
QImage RenderReportPage(const ReportSheet &sheet, const ReportLayout &layout, int page, double dotsPerMm);

// Draws every page on a printer or PDF writer whose page is the layout's paper, with no margins. False when
// the device cannot be painted on.
bool PaintReport(QPagedPaintDevice &device, const ReportSheet &sheet, const ReportLayout &layout);

// Writes every page into a PDF file with the title, replacing the file only when it is complete. False when
// the file cannot be written; an existing file is then unchanged.
bool WriteReportPdf(const QString &path, const QString &title, const ReportSheet &sheet, const ReportLayout &layout);

} // namespace platform
