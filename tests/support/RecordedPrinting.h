#pragma once
// The printing seam for tests: every preview is written into a PDF file, the print dialog is answered from a
// queue (yes sends the print into a PDF file), and the PDF files are read back with poppler-utils.
#include "platform/report/ReportPrinter.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>

class RecordedPrinting : public platform::PrintService {
public:
    RecordedPrinting();
    ~RecordedPrinting() override;
    void answerPrintDialog(bool print) { m_answers.append(print); }
    bool allAnswersUsed() const { return m_answers.isEmpty(); }

    QStringList previews;     // PDF files of the previews shown, in order
    QStringList prints;       // PDF files printed, in order
    QStringList previewNames; // the document name each preview was given
    QList<int> previewZooms;  // the zoom each preview opened at (PrintOptions::previewZoom)

    void showPreview(const platform::ReportSheet &sheet, const platform::PrintOptions &options,
                     const QString &documentName) override;
    bool choosePrinter(QPrinter &printer) override;

private:
    QTemporaryDir m_dir;
    QList<bool> m_answers;
};

// The text of a PDF file, laid out as on the page (pdftotext -layout); pages are separated by "\f". Narrow
// spaces between characters may be lost, as in "第1页共3页".
QString PdfText(const QString &path);
// The text of one page (from 1).
QString PdfPageText(const QString &path, int page);
// The number of pages and the document title (pdfinfo).
int PdfPageCount(const QString &path);
QString PdfTitle(const QString &path);
// A page (from 1) rendered at the resolution (pdftoppm).
QImage PdfPageImage(const QString &path, int page, int dpi = 40);

// A word of a PDF as pdftotext -bbox finds it: its page (from 1), its box in points from the page's top left
// corner, and its text.
struct PdfWord {
    int page;
    QRectF box;
    QString text;
};
QList<PdfWord> PdfWords(const QString &path, QSizeF *pageSize = nullptr);

// The words that print the value whole, in order (its white space aside): the value may break into lines,
// each starting where its first did, and carry on at the top of the next page. Empty when the value is not
// printed whole.
QList<int> FindWhole(const QList<PdfWord> &words, const QString &value);
