/*
 * Sets printers up from print options and prints sheets through ReportPainter. Modal dialogs are
 * reached only through the current PrintService, which SetPrintService can replace for as long as
 * it is set. ReportSource passes filling calls on to its sheet. ReadyToPrint makes a printer, sets
 * it up and asks about it; ReportGrid::PrintReport then takes that printer away, so each
 * ReadyToPrint serves a single print. Colours given as whole numbers are turned into QRgb on the
 * way.
 */
#include "platform/report/ReportPrinter.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/report/ReportTemplate.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {
namespace {

class RealPrintService : public PrintService {
public:
    void showPreview(const ReportSheet &sheet, const PrintOptions &options, const QString &documentName) override
    {
        ReportPreviewDialog dialog(sheet, options, documentName);
        dialog.exec();
    }

    bool choosePrinter(QPrinter &printer) override
    {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
};

PrintService *&serviceOverride()
{
    // Not owned; SetPrintService writes through the returned reference.
    static PrintService *service = nullptr;
    return service;
}

QRgb rgbOf(int colour)
{
    // The low byte is red, the next green, the next blue: 255 + 256 × 128 = 33023 gives qRgb(255,
    // 128, 0).
    return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

} // namespace

void SetUpPrinter(QPrinter &printer, const ReportSheet &sheet, const PrintOptions &o)
{
    printer.setFullPage(true); // the layout measures its margins from the paper's edge
    // A layout is built here only to read the page layout that the options give.
    printer.setPageLayout(ReportLayout(sheet, o).pageLayout());
    printer.setCopyCount(o.copies);
    printer.setCollateCopies(o.collate);
    printer.setColorMode(o.greyscale ? QPrinter::GrayScale : QPrinter::Color);
    // Any duplex value other than the two edges prints one-sided.
    printer.setDuplex(o.duplex == PrintOptions::Duplex::LongEdge    ? QPrinter::DuplexLongSide
                      : o.duplex == PrintOptions::Duplex::ShortEdge ? QPrinter::DuplexShortSide
                                                                    : QPrinter::DuplexNone);
}

PrintService &CurrentPrintService()
{
    static RealPrintService real;
    return serviceOverride() ? *serviceOverride() : real;
}

void SetPrintService(PrintService *service)
{
    serviceOverride() = service;
}

bool PrintSheet(QPrinter &printer, const ReportSheet &sheet, const PrintOptions &options, const QString &documentName)
{
    // Set again because the printer may not have come from SetUpPrinter. The layout then measures
    // the paper the printer has after the dialog.
    printer.setFullPage(true);
    const QPageLayout paper = printer.pageLayout();
    const ReportLayout layout(sheet, options, &paper);
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("Tallyfern"));
    return PaintReport(printer, sheet, layout);
}

ReportSource::ReportSource() = default;
ReportSource::~ReportSource() = default;
ReportSource::ReportSource(ReportSource &&) noexcept = default;
ReportSource &ReportSource::operator=(ReportSource &&) noexcept = default;

bool ReportSource::LoadTemplate(const QString &path)
{
    return ReadReportTemplate(path, m_sheet);
}

void ReportSource::PrepareReport()
{
    // Also drops any printer that ReadyToPrint set up, so PrintReport fails until the operator is
    // asked again.
    m_options = PrintOptions();
    m_printer.reset();
}

void ReportSource::SetCellText(int row, int column, const QString &text)
{
    m_sheet.setText(row, column, text);
}

void ReportSource::SetCellPicture(int row, int column, const QByteArray &imageFile)
{
    m_sheet.setPicture(row, column, imageFile);
}

void ReportSource::SetTextColour(int row, int column, int rows, int columns, int colour)
{
    // The colour is converted once, in the capture; the edges argument is not needed here.
    m_sheet.restyle({row, column, rows, columns}, [rgb = rgbOf(colour)](CellStyle &s, int) { s.textColour = rgb; });
}

void ReportSource::SetBackColour(int row, int column, int rows, int columns, int colour)
{
    m_sheet.restyle({row, column, rows, columns}, [rgb = rgbOf(colour)](CellStyle &s, int) { s.backColour = rgb; });
}

void ReportSource::SetBorders(int row, int column, int rows, int columns, int borderSet)
{
    m_sheet.setBorders({row, column, rows, columns}, borderSet);
}

void ReportSource::SetFixedRows(int n)
{
    m_sheet.setFixedRows(n);
}

void ReportSource::AppendRows(int n)
{
    m_sheet.appendRows(n);
}

void ReportSource::SetPrintOptions(const PrintOptions &options)
{
    m_options = options;
}

bool ReportSource::ReadyToPrint()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    SetUpPrinter(*m_printer, m_sheet, m_options);
    if (CurrentPrintService().choosePrinter(*m_printer))
        return true;
    // On cancel the printer is dropped, so PrintReport returns false.
    m_printer.reset();
    return false;
}

void ReportGrid::ShowPreview(const QString &documentName)
{
    QString name = documentName;
    if (name.isEmpty())
        name = m_source.m_sheet.text(1, 1).toString();
    CurrentPrintService().showPreview(m_source.m_sheet, m_source.m_options, name);
}

bool ReportGrid::PrintReport(const QString &documentName)
{
    if (!m_source.m_printer)
        return false;
    // The printer is moved out of the source and destroyed on return, whatever the result.
    const std::unique_ptr<QPrinter> printer = std::move(m_source.m_printer);
    return PrintSheet(*printer, m_source.m_sheet, m_source.m_options, documentName);
}

} // namespace platform
