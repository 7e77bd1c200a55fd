#include "support/RecordedPrinting.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"

#include <QFile>
#include <QHash>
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
    if (&platform::CurrentPrintService() == this)
        platform::SetPrintService(nullptr);
}

void RecordedPrinting::showPreview(const platform::ReportSheet &sheet, const platform::PrintOptions &options,
                                   const QString &documentName)
{
    const QString path = m_dir.filePath(QStringLiteral("preview-%1.pdf").arg(previews.size() + 1));
    if (!platform::WriteReportPdf(path, documentName, sheet, platform::ReportLayout(sheet, options)))
        QTest::qFail("the preview could not be written", __FILE__, __LINE__);
    previews << path;
    previewNames << documentName;
}

bool RecordedPrinting::choosePrinter(QPrinter &printer)
{
    if (m_answers.isEmpty()) {
        QTest::qFail("unexpected print dialog", __FILE__, __LINE__);
        return false;
    }
    if (!m_answers.takeFirst())
        return false;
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
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString info(const QString &path, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(run("pdfinfo", {path})).captured(1).trimmed();
}

// Radicals and the ideographs they stand for, from Unicode's EquivalentUnifiedIdeograph.txt (Debian
// unicode-data).
QHash<char16_t, char16_t> readEquivalentIdeographs()
{
    QHash<char16_t, char16_t> equivalent;
    QFile file(QStringLiteral("/usr/share/unicode/EquivalentUnifiedIdeograph.txt"));
    if (!file.open(QIODevice::ReadOnly))
        QTest::qFail("EquivalentUnifiedIdeograph.txt of unicode-data is missing", __FILE__, __LINE__);
    const QRegularExpression entry(QStringLiteral("^([0-9A-F]{4})(?:\\.\\.([0-9A-F]{4}))?\\s*;\\s*([0-9A-F]{4,6})\\b"));
    while (!file.atEnd()) {
        const QRegularExpressionMatch m = entry.match(QString::fromLatin1(file.readLine()));
        if (!m.hasMatch())
            continue;
        const uint first = m.captured(1).toUInt(nullptr, 16);
        const uint last = m.captured(2).isEmpty() ? first : m.captured(2).toUInt(nullptr, 16);
        const uint ideograph = m.captured(3).toUInt(nullptr, 16);
        for (uint radical = first; radical <= last && ideograph <= 0xFFFF; ++radical)
            equivalent.insert(char16_t(radical), char16_t(ideograph));
    }
    return equivalent;
}

// Qt's PDF writer records each glyph under the lowest code point that maps to it, so a glyph that a radical
// and an ideograph share comes back as the radical (U+2F8F for 行, U+2EDA for 页), and the glyph that Chinese
// text draws for 户 comes back as 戶. The text read back gives each radical as the ideograph it stands for and
// 戶 as 户 (the tests print no 戶).
QString ideographs(QString text)
{
    static const QHash<char16_t, char16_t> equivalent = readEquivalentIdeographs();
    for (QChar &c : text) {
        c = QChar(equivalent.value(c.unicode(), c.unicode()));
        if (c == QChar(0x6236))
            c = QChar(0x6237);
    }
    return text;
}

QString pdfToText(const QStringList &pages, const QString &path)
{
    return ideographs(run("pdftotext", QStringList{"-layout", "-enc", "UTF-8"} + pages + QStringList{path, "-"}));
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
