/*
 * Implements the test print service and the readers of the PDF files it writes. The constructor
 * installs the object as the program's print service, and the destructor removes it only while it
 * is still the one installed. Previews are rendered straight to numbered PDF files in a temporary
 * folder. The print dialog takes the next queued answer and, on yes, points the printer at the
 * next numbered PDF file. The readers run the poppler-utils tools pdfinfo, pdftotext and pdftoppm
 * and parse their output; FindWhole then searches the words pdftotext reports for a value spread
 * over lines or pages.
 */
#include "support/RecordedPrinting.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

RecordedPrinting::RecordedPrinting()
{
    platform::SetPrintService(this);
}
RecordedPrinting::~RecordedPrinting()
{
    // A print service installed later stays in place; only this object's own registration is
    // cleared.
    if (&platform::CurrentPrintService() == this)
        platform::SetPrintService(nullptr);
}

void RecordedPrinting::showPreview(const platform::ReportSheet &sheet, const platform::PrintOptions &options,
                                   const QString &documentName)
{
    // Numbered from 1 by the previews already recorded, so the third preview goes to
    // preview-3.pdf.
    const QString path = m_dir.filePath(QStringLiteral("preview-%1.pdf").arg(previews.size() + 1));
    if (!platform::WriteReportPdf(path, documentName, sheet, platform::ReportLayout(sheet, options)))
        QTest::qFail("the preview could not be written", __FILE__, __LINE__);
    // The three lists grow together, so index i of each describes the same preview.
    previews << path;
    previewNames << documentName;
    previewZooms << options.previewZoom;
}

bool RecordedPrinting::choosePrinter(QPrinter &printer)
{
    // A dialog with no queued answer fails the test and is treated as cancelled.
    if (m_answers.isEmpty()) {
        QTest::qFail("unexpected print dialog", __FILE__, __LINE__);
        return false;
    }
    if (!m_answers.takeFirst())
        return false;
    // The name is recorded before the caller prints into it, numbered from 1 like the previews.
    prints << m_dir.filePath(QStringLiteral("print-%1.pdf").arg(prints.size() + 1));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(prints.last());
    return true;
}

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that runs past 60 seconds or exits non-zero yields the empty text, which callers pass
    // on as no text, page count 0 or no words.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString info(const QString &path, const QString &key)
{
    // Matches a pdfinfo line such as "Pages:    3" and captures what follows the colon, here "3".
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(run("pdfinfo", {path})).captured(1).trimmed();
}

QString pdfToText(const QStringList &pages, const QString &path)
{
    // The -f/-l page options must come before the file name; "-" sends the text to standard
    // output.
    return run("pdftotext", QStringList{"-layout", "-enc", "UTF-8"} + pages + QStringList{path, "-"});
}

} // namespace

QString PdfText(const QString &path)
{
    return pdfToText({}, path);
}

QString PdfPageText(const QString &path, int page)
{
    const QString p = QString::number(page);
    return pdfToText({"-f", p, "-l", p}, path);
}

int PdfPageCount(const QString &path)
{
    return info(path, "Pages").toInt();
}

QString PdfTitle(const QString &path)
{
    return info(path, "Title");
}

QImage PdfPageImage(const QString &path, int page, int dpi)
{
    const QString p = QString::number(page);
    QProcess process;
    process.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", p, "-l", p, path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

QList<PdfWord> PdfWords(const QString &path, QSizeF *pageSize)
{
    // With -bbox pdftotext prints an HTML listing with a page element per page and a word element
    // per word with its box.
    const QString html = run("pdftotext", {"-bbox", "-enc", "UTF-8", path, "-"});
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int pageNumber = 0;
    qsizetype at = 0;
    // Each pass takes whichever of the next page tag and the next word comes first, so every word
    // gets the number of the page opened before it.
    for (;;) {
        const QRegularExpressionMatch nextPage = page.match(html, at);
        const QRegularExpressionMatch nextWord = word.match(html, at);
        if (nextPage.hasMatch() && (!nextWord.hasMatch() || nextPage.capturedStart() < nextWord.capturedStart())) {
            ++pageNumber;
            // Overwritten for each page, so it ends with the size of the last page.
            if (pageSize)
                *pageSize = QSizeF(nextPage.captured(1).toDouble(), nextPage.captured(2).toDouble());
            at = nextPage.capturedEnd();
            continue;
        }
        if (!nextWord.hasMatch())
            break;
        QString text = nextWord.captured(5);
        // The &amp; escape is undone last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&apos;", "'")
            .replace("&amp;", "&");
        words.append({pageNumber,
                      QRectF(QPointF(nextWord.captured(1).toDouble(), nextWord.captured(2).toDouble()),
                             QPointF(nextWord.captured(3).toDouble(), nextWord.captured(4).toDouble())),
                      text});
        at = nextWord.capturedEnd();
    }
    return words;
}

namespace {

// Whether `next` may carry on a value after `last`, `left` to `right` being where the value's lines stand: on
// the same line right after it, on the line below, or at the top of a later page.
bool Continues(const PdfWord &last, const PdfWord &next, double left, double right)
{
    // Tolerances scale with the last word's height: for a 9-point word, tops within 3 points count
    // as one line.
    const double height = last.box.height();
    // Two points of slack on either side of the value's column.
    const bool inColumn = next.box.left() >= left - 2 && next.box.left() <= right + 2;
    if (next.page == last.page) {
        const bool sameLine = qAbs(next.box.top() - last.box.top()) < height / 3;
        // On one line the next word must start at or after the last one's right edge, with 0.5
        // points of slack, and less than a height away.
        if (sameLine)
            return next.box.left() >= last.box.right() - 0.5 && next.box.left() - last.box.right() < height;
        // On the next line it must start in the column, its top more than half a height below the
        // last top and less than a height below the last bottom.
        return inColumn && next.box.top() > last.box.top() + height / 2 && next.box.top() < last.box.bottom() + height;
    }
    // On another page only the very next page counts, and only its column is checked.
    return next.page == last.page + 1 && inColumn;
}

// Depth-first search with backtracking: it tries every word whose text begins the rest of value
// and that continues from the last chosen word. For "ABCD" with "AB" and "CD" starting at the same
// left edge one line apart, the chain is AB then CD.
bool Chain(const QList<PdfWord> &words, const QString &value, qsizetype consumed, int last, double left, double right,
           QList<int> &chain)
{
    if (consumed == value.size())
        return true;
    for (int i = 0; i < words.size(); ++i) {
        const PdfWord &w = words[i];
        // Empty words are skipped, since they would consume nothing and recurse without end.
        if (w.text.isEmpty() || !QStringView(value).mid(consumed).startsWith(w.text))
            continue;
        if (last >= 0 && !Continues(words[last], w, left, right))
            continue;
        chain.append(i);
        // left stays at the first word's left edge; right grows to the rightmost line start seen.
        const double l = last < 0 ? w.box.left() : left;
        if (Chain(words, value, consumed + w.text.size(), i, l, std::max(right, w.box.left()), chain))
            return true;
        // The rest could not be completed from this word, so it is dropped and the next candidate
        // tried.
        chain.removeLast();
    }
    return false;
}

} // namespace

QList<int> FindWhole(const QList<PdfWord> &words, const QString &value)
{
    QString wanted = value;
    // pdftotext words hold no white space, so it is taken out of the value; an empty value finds
    // nothing.
    wanted.remove(QRegularExpression(QStringLiteral("\\s")));
    QList<int> chain;
    if (wanted.isEmpty() || !Chain(words, wanted, 0, -1, 0, 0, chain))
        return {};
    return chain;
}
