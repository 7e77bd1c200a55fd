#pragma once
// The grid report printer. A data source (ReportSource) holds a sheet of cells that a template lays out and
// the program fills cell by cell; a grid bound to it (ReportGrid), never shown on screen, previews and prints
// what the source holds. Colours are whole numbers red + 256 × green + 65536 × blue.
//
// Previews and prints go through the PrintService, the printing seam: the real one shows the preview dialog
// and Qt's print dialog; tests put in one that writes PDF files.
#include "platform/report/PrintOptions.h"
#include "platform/report/ReportSheet.h"

#include <QString>

#include <memory>

class QPrinter;

namespace platform {

class PrintService {
public:
    virtual ~PrintService() = default;
    // Shows the print preview of the sheet and returns when the operator has closed it.
    virtual void showPreview(const ReportSheet &sheet, const PrintOptions &options, const QString &documentName) = 0;
    // Asks which printer and how (the print dialog); false when the operator cancels.
    virtual bool choosePrinter(QPrinter &printer) = 0;
};

PrintService &CurrentPrintService();
void SetPrintService(PrintService *service); // nullptr restores the real one

// Sets the printer up for the sheet: paper, orientation, copies, two-sided printing, colour.
void SetUpPrinter(QPrinter &printer, const ReportSheet &sheet, const PrintOptions &options);
// Prints every page of the sheet on the printer under the document name, laid out on the paper the printer
// has now. False when nothing could be printed.
bool PrintSheet(QPrinter &printer, const ReportSheet &sheet, const PrintOptions &options, const QString &documentName);

class ReportSource {
public:
    ReportSource();
    ~ReportSource();
    ReportSource(ReportSource &&) noexcept;
    ReportSource &operator=(ReportSource &&) noexcept;

    // Replaces the whole sheet by the template's. False when the file cannot be loaded; the sheet is unchanged.
    bool LoadTemplate(const QString &path);
    // Readies a freshly loaded template for filling: the print options go back to their defaults.
    void PrepareReport();
    void SetCellText(int row, int column, const QString &text);
    void SetCellPicture(int row, int column, const QByteArray &imageFile); // empty bytes: no picture
    void SetTextColour(int row, int column, int rows, int columns, int colour);
    void SetBackColour(int row, int column, int rows, int columns, int colour);
    void SetBorders(int row, int column, int rows, int columns, int borderSet); // kAllBorders: every line
    void SetFixedRows(int n);
    void AppendRows(int n = 1);
    void SetPrintOptions(const PrintOptions &options); // for the next preview or print
    // Sets the printer up for the sheet and asks with the print dialog; false when the operator cancels.
    bool ReadyToPrint();

    const ReportSheet &sheet() const { return m_sheet; }
    ReportSheet &sheet() { return m_sheet; } // for sheets built without a template
    const PrintOptions &printOptions() const { return m_options; }

private:
    friend class ReportGrid;
    ReportSheet m_sheet;
    PrintOptions m_options;
    std::unique_ptr<QPrinter> m_printer; // set up by ReadyToPrint, used once by PrintReport
};

class ReportGrid {
public:
    explicit ReportGrid(ReportSource &source) : m_source(source) {}
    // The print preview of the bound source; the operator can print or save a PDF from it.
    void ShowPreview(const QString &documentName = {});
    // Prints the bound source on the printer that ReadyToPrint set up. False when it was not set up or
    // nothing could be printed.
    bool PrintReport(const QString &documentName);

private:
    ReportSource &m_source;
};

} // namespace platform
