/*
 * Reads the first worksheet of an .xlsx workbook row by row. Neither the sheet nor the archive is
 * unpacked whole. The constructor checks the archive's entries against size limits and reads every
 * shared string, keeping them in memory up to a budget and in a temporary file past it. It then
 * finds the first sheet through workbook.xml and its relations and opens that part as m_sheet.
 * next pulls XML tokens from m_sheet, which inflates 64 KiB at a time, and builds each row from
 * its cells. fail keeps the first error in m_error, and next returns false once one is set.
 */
#include "platform/text/XlsxReader.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryFile>

namespace platform {
namespace {

constexpr qint64 kChunk = 1 << 16;
// Read limit for workbook.xml and its relations; parsing stops once more than this has been
// inflated.
constexpr qint64 kMaxSmallPart = 16 << 20; // the workbook and its relations are a few kilobytes
constexpr qint64 kMaxArchiveBytes = qint64(2) << 30;

const QString &DamagedText()
{
    static const QString text = QStringLiteral("这个Excel文件已损坏或不是.xlsx格式，无法导入。");
    return text;
}

const QString &BombText()
{
    static const QString text = QStringLiteral("这个Excel文件解压后异常巨大（可能是“压缩炸弹”），拒绝导入。");
    return text;
}

const QString &HugeCellText()
{
    static const QString text = QStringLiteral("这个Excel文件中有超过 1 MB 的单元格，这不像客户资料，无法导入。");
    return text;
}

// "B12" gives 1, "AA3" gives 26; -1 for a reference without letters.
int ColumnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        // Letters count in base 26 with A as 1: "AA" gives 1*26+1 = 27, and the result is one
        // less, 26.
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        // Past kMaxColumns it returns kMaxColumns itself, which next refuses as too wide. This
        // also keeps a long run of letters from overflowing.
        if (column > kMaxColumns)
            return kMaxColumns;
    }
    // No letters gives -1, so next places the cell by its position instead.
    return i == 0 ? -1 : column - 1;
}

// Text cells carry characters XML cannot hold (a carriage return, control characters) as "_x000D_"; a literal
// "_x" in the text is itself written "_x005F_x".
QString UnescapedCellText(const QString &text)
{
    // Most texts have no escapes and are returned without copying.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Needs the seven characters _xHHHH_. "_x005F_x" gives '_' from the escape and then the
        // plain 'x', so the text reads "_x".
        const ushort code = i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_'
                                ? text.mid(i + 2, 4).toUShort(&ok, 16)
                                : 0;
        if (ok) {
            out += QChar(code);
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

SharedStrings::~SharedStrings() = default;

bool SharedStrings::append(const QString &text)
{
    constexpr qint64 kMemoryChars = 4 << 20;
    // Strings stay in m_memory until they would pass 4M characters. From then on every string goes
    // to the file, however short, so memory strings hold the first indices and file strings follow
    // in order.
    if (!m_file && m_memoryChars + text.size() <= kMemoryChars) {
        m_memory << text;
        m_memoryChars += text.size();
        return true;
    }
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open())
            return false;
    }
    // Each file string is written as raw QChar bytes with no separator. Its length comes back from
    // the next offset, or from the file's end for the last one.
    m_offsets.push_back(m_file->pos());
    const qint64 bytes = text.size() * qint64(sizeof(QChar));
    return m_file->write(reinterpret_cast<const char *>(text.constData()), bytes) == bytes;
}

// Strings are looked up only once all of them were appended.
QString SharedStrings::at(qsizetype index)
{
    if (index < m_memory.size())
        return m_memory.at(index);
    const size_t n = size_t(index - m_memory.size());
    // With 3 strings in memory, index 4 is file string n = 1, read from m_offsets[1] to
    // m_offsets[2], or to the file's end if it is the last.
    const qint64 end = n + 1 < m_offsets.size() ? m_offsets[n + 1] : m_file->size();
    if (!m_file->seek(m_offsets[n]))
        return {};
    const QByteArray bytes = m_file->read(end - m_offsets[n]);
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / qsizetype(sizeof(QChar)));
}

XmlPart::~XmlPart()
{
    if (m_file)
        zip_fclose(m_file);
}

bool XmlPart::open(zip *archive, const QString &name, QString &error)
{
    m_name = name;
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The stat supplies the inflated size that progress divides by.
    if (zip_stat(archive, utf8.constData(), 0, &stat) != 0 || !(m_file = zip_fopen(archive, utf8.constData(), 0))) {
        error = DamagedText();
        return false;
    }
    // Without a known size, size stays 0 and progress reports 0.
    size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    return true;
}

QXmlStreamReader::TokenType XmlPart::next(QString &error)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Any document type declaration is refused before its content is used.
        if (token == QXmlStreamReader::DTD) {
            error = QStringLiteral("这个Excel文件含有文档类型声明，正常的.xlsx文件没有，拒绝导入。");
            return QXmlStreamReader::Invalid;
        }
        // A premature end means only that more data must be fed; other errors fail at once.
        if (!xml.hasError())
            return token;
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !m_file) {
            error = DamagedText();
            return QXmlStreamReader::Invalid;
        }
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t got = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        // Zero means the entry ended while the XML was still incomplete; a negative count is a
        // read error.
        if (got <= 0) {
            error = DamagedText();
            return QXmlStreamReader::Invalid;
        }
        // Counts inflated bytes, for the kMaxPartBytes limit and for progress.
        read += got;
        if (read > XlsxReader::kMaxPartBytes) {
            error = BombText();
            return QXmlStreamReader::Invalid;
        }
        chunk.truncate(got);
        xml.addData(chunk);
    }
}

XlsxReader::XlsxReader(const QString &path)
{
    // The order matters: each step needs m_archive, and shared strings must be complete before
    // rows look them up. A failure leaves m_error set and skips the rest.
    if (open(path) && checkArchive() && readSharedStrings()) {
        const QString sheet = firstSheetPart();
        // firstSheetPart returns an empty name with m_error set when it fails.
        if (m_error.isEmpty())
            m_sheet->open(m_archive, sheet, m_error);
    }
}

XlsxReader::~XlsxReader()
{
    m_sheet.reset(); // the part's file closes before the archive
    // zip_discard closes the archive without writing anything back.
    if (m_archive)
        zip_discard(m_archive);
}

bool XlsxReader::fail(const QString &error)
{
    // Only the first error is kept. Returning false lets callers write return fail(...).
    if (m_error.isEmpty())
        m_error = error;
    return false;
}

double XlsxReader::progress() const
{
    // Capped at 1, since inflation runs in 64 KiB steps; 0 when the size is unknown.
    return m_sheet->size > 0 ? std::min(1.0, double(m_sheet->read) / double(m_sheet->size)) : 0.0;
}

bool XlsxReader::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件 %1。").arg(path));
    const QByteArray magic = file.read(8);
    // A file with this signature is refused with the message naming old .xls or password-protected
    // files, before libzip sees it.
    if (magic.startsWith("\xD0\xCF\x11\xE0"))
        return fail(QStringLiteral("这是旧版Excel（.xls）文件或加了密码的文件，请在Excel中另存为.xlsx或CSV后再导入。"));
    int code = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    return m_archive ? true : fail(DamagedText());
}

bool XlsxReader::checkArchive()
{
    const zip_int64_t entries = zip_get_num_entries(m_archive, 0);
    // An archive with no entries, or more than 100000, counts as damaged.
    if (entries <= 0 || entries > 100000)
        return fail(DamagedText());
    qint64 total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &stat) != 0)
            return fail(DamagedText());
        const QString name = QString::fromUtf8(stat.name);
        if (name.startsWith(QLatin1String("xl/externalLinks/"), Qt::CaseInsensitive))
            return fail(
                QStringLiteral("这个Excel文件含有指向其他文件的外部链接。请在Excel中断开链接（只保留数值）后再导入。"));
        const qint64 size = qint64(stat.size);
        // At least 1, so an entry stored with compressed size 0 does not divide by zero.
        const qint64 packed = std::max<qint64>(1, qint64(stat.comp_size));
        total += size;
        // The ratio check applies only to parts above 8 MiB, so small, highly compressed parts
        // pass.
        if (size > kMaxPartBytes || total > kMaxArchiveBytes || (size > (8 << 20) && size / packed > kMaxRatio))
            return fail(BombText());
    }
    return true;
}

// The part of the workbook's first sheet, as the workbook and its relations name it.
QString XlsxReader::firstSheetPart()
{
    QString relation;
    {
        XmlPart workbook;
        if (!workbook.open(m_archive, QStringLiteral("xl/workbook.xml"), m_error))
            return {};
        for (auto t = workbook.next(m_error); t != QXmlStreamReader::Invalid && t != QXmlStreamReader::EndDocument;
             t = workbook.next(m_error)) {
            if (t == QXmlStreamReader::StartElement && workbook.xml.name() == QLatin1String("sheet")) {
                // name() is the local name, so this takes the prefixed r:id attribute.
                for (const QXmlStreamAttribute &a : workbook.xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        relation = a.value().toString();
                // Only the first sheet element is used.
                break;
            }
            if (workbook.read > kMaxSmallPart)
                break;
        }
    }
    if (relation.isEmpty()) {
        // Covers both no sheet element found and an earlier read error; fail keeps an error
        // already set.
        fail(m_error.isEmpty() ? QStringLiteral("这个Excel文件中没有工作表。") : m_error);
        return {};
    }
    XmlPart relations;
    if (!relations.open(m_archive, QStringLiteral("xl/_rels/workbook.xml.rels"), m_error))
        return {};
    for (auto t = relations.next(m_error); t != QXmlStreamReader::Invalid && t != QXmlStreamReader::EndDocument;
         t = relations.next(m_error)) {
        if (t == QXmlStreamReader::StartElement && relations.xml.name() == QLatin1String("Relationship") &&
            relations.xml.attributes().value(QLatin1String("Id")) == relation) {
            const QString target = relations.xml.attributes().value(QLatin1String("Target")).toString();
            if (relations.xml.attributes().value(QLatin1String("TargetMode")) == QLatin1String("External")) {
                fail(QStringLiteral("这个Excel文件的工作表在其他文件中，无法导入。"));
                return {};
            }
            // A relative "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; an absolute
            // "/xl/worksheets/sheet1.xml" loses its slash.
            return target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
        if (relations.read > kMaxSmallPart)
            break;
    }
    // No relationship carries the sheet's id.
    fail(DamagedText());
    return {};
}

bool XlsxReader::readSharedStrings()
{
    if (zip_name_locate(m_archive, "xl/sharedStrings.xml", 0) < 0)
        return true; // a workbook of numbers or inline strings has none
    XmlPart part;
    if (!part.open(m_archive, QStringLiteral("xl/sharedStrings.xml"), m_error))
        return false;
    QString text;
    bool inText = false;
    int phonetic = 0; // inside a phonetic guide, whose text is no part of the value
    for (auto t = part.next(m_error); t != QXmlStreamReader::EndDocument; t = part.next(m_error)) {
        if (t == QXmlStreamReader::Invalid)
            return false;
        const QStringView name = part.xml.name();
        if (t == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("si"))
                text.clear();
            // A counter, so nested phonetic elements are tracked. Text in t elements inside them
            // is skipped.
            phonetic += name == QLatin1String("rPh");
            // Rich text runs each have their own t element, and their texts join into one string.
            inText = name == QLatin1String("t") && phonetic == 0;
        } else if (t == QXmlStreamReader::Characters && inText) {
            text += part.xml.text();
            if (text.size() > kMaxValueBytes)
                return fail(HugeCellText());
        } else if (t == QXmlStreamReader::EndElement) {
            inText = false;
            phonetic -= name == QLatin1String("rPh");
            // Appended at each closing si, so a string's index is its si position, which is the
            // number a type "s" cell stores.
            if (name == QLatin1String("si") && !m_shared.append(UnescapedCellText(text)))
                return fail(QStringLiteral("临时文件写不进去（磁盘已满？），无法读取这个Excel文件。"));
        }
    }
    return true;
}

bool XlsxReader::next(QStringList &row)
{
    if (!m_error.isEmpty() || m_sheetDone)
        return false;
    row.clear();
    // State is rebuilt on each call; the token stream continues from where the last call stopped.
    int column = -1, nextColumn = 0, phonetic = 0;
    bool inValue = false, inInline = false, inText = false, inRow = false;
    QString type, value;
    for (;;) {
        const QXmlStreamReader::TokenType t = m_sheet->next(m_error);
        if (t == QXmlStreamReader::Invalid)
            return false;
        if (t == QXmlStreamReader::EndDocument) {
            m_sheetDone = true;
            return false;
        }
        const QStringView name = m_sheet->xml.name();
        if (t == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("row")) {
                inRow = true;
                row.clear();
                nextColumn = 0;
            } else if (name == QLatin1String("c") && inRow) {
                const int referenced = ColumnOf(m_sheet->xml.attributes().value(QLatin1String("r")));
                // A cell without r lands one column after the previous cell in this row.
                column = referenced >= 0 ? referenced : nextColumn;
                if (column >= kMaxColumns)
                    return fail(QStringLiteral("这个Excel文件的列数超过 %1 列，无法导入。").arg(kMaxColumns));
                type = m_sheet->xml.attributes().value(QLatin1String("t")).toString();
                value.clear();
            } else if (name == QLatin1String("v")) {
                inValue = true;
            } else if (name == QLatin1String("is")) {
                inInline = true;
            } else if (name == QLatin1String("rPh")) {
                ++phonetic;
            } else if (name == QLatin1String("t")) {
                // Text counts only inside an inline string and outside phonetic guides.
                inText = inInline && phonetic == 0;
            }
        } else if (t == QXmlStreamReader::Characters && (inValue || inText)) {
            value += m_sheet->xml.text();
            if (value.size() > kMaxValueBytes)
                return fail(HugeCellText());
        } else if (t == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("v"))
                inValue = false;
            else if (name == QLatin1String("t"))
                inText = false;
            else if (name == QLatin1String("is"))
                inInline = false;
            else if (name == QLatin1String("rPh"))
                --phonetic;
            else if (name == QLatin1String("c") && column >= 0) {
                // Type "s" looks up a shared string and inlineStr is unescaped. Any other type
                // keeps the v text as written, such as a number.
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= m_shared.size())
                        return fail(DamagedText());
                    value = m_shared.at(index);
                } else if (type == QLatin1String("inlineStr")) {
                    value = UnescapedCellText(value);
                }
                // Gaps are padded: cells B1 and D1 give "", B, "", D.
                while (row.size() <= column)
                    row.append(QString());
                row[column] = value;
                nextColumn = column + 1;
                column = -1;
            } else if (name == QLatin1String("row")) {
                inRow = false;
                // Trailing empty cells are dropped. A row left empty is skipped, and the loop
                // reads on to the next row.
                while (!row.isEmpty() && row.last().isEmpty())
                    row.removeLast();
                if (!row.isEmpty())
                    return true;
            } else if (name == QLatin1String("sheetData")) {
                // The end of sheetData ends the sheet, without reading what follows it.
                m_sheetDone = true;
                return false;
            }
        }
    }
}

} // namespace platform
