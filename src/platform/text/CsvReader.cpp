/*
 * Guesses a CSV file's encoding and separator from its first chunk, then reads it as bytes, one
 * chunk at a time. readRow runs a state machine over the buffer: fill refills it, appendRun copies
 * runs of ordinary bytes, and line numbers are tracked for error texts. decode then turns each
 * complete value into text in the chosen encoding. next skips rows whose values are all empty.
 * Once m_error is set, no further row is read, and the text stays available through error().
 */
#include "platform/text/CsvReader.h"

#include "platform/text/GbkText.h"

#include <QStringDecoder>

namespace platform {
namespace {

// 65536 bytes, both for guessing the format and for each refill of the reader's buffer.
constexpr qint64 kChunk = 1 << 16;
const QByteArray kBom("\xEF\xBB\xBF");

bool IsAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A quote toggles the quoted state, so a doubled quote changes nothing. Ties go to the comma: 2
// commas and 2 semicolons give ','; 1 comma, 3 semicolons and 3 tabs give ';'.
char MostFrequentSeparator(const QByteArray &start)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : start) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted) {
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    return tabs > commas ? '\t' : ',';
}

} // namespace

QString DetectCsvFormat(const QString &path, CsvFormat &format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件 %1。").arg(path);
    QByteArray start = file.read(kChunk);
    if (start.isEmpty())
        return QStringLiteral("文件是空的，没有可以导入的客户。");
    // A NUL byte marks binary content, or text in an encoding such as UTF-16 that this reader does
    // not handle.
    if (start.contains('\0'))
        return QStringLiteral("这个文件不是文本（CSV）文件，无法导入。");
    if (start.startsWith(kBom)) {
        format.encoding = TextEncoding::Utf8;
        start.remove(0, kBom.size());
    } else {
        // Without a byte-order mark, bytes that decode as UTF-8 with no error are taken as UTF-8;
        // pure ASCII counts as UTF-8 too.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(start); // a character cut at the chunk's end stays pending: no error
        format.encoding = utf8.hasError() ? TextEncoding::Gb18030 : TextEncoding::Utf8;
    }
    format.separator = MostFrequentSeparator(start);
    return {};
}

CsvReader::CsvReader(const QString &path, CsvFormat format) : m_file(path), m_format(format)
{
    if (!m_file.open(QIODevice::ReadOnly))
        m_error = QStringLiteral("无法打开文件 %1。").arg(path);
}

// The bytes consumed over the file size: 65536 consumed plus 32768 into a 196608-byte file gives
// 0.5. An empty file reports 1.0.
double CsvReader::progress() const
{
    const qint64 size = m_file.size();
    return size > 0 ? double(m_consumed + m_at) / double(size) : 1.0;
}

bool CsvReader::fail(const QString &error)
{
    m_error = error;
    return false;
}

// Counts the old buffer into m_consumed, then reads the next chunk. Returns false at the end of
// the file, on an empty read, or when the file never opened. The byte-order mark is skipped only
// in the very first chunk.
bool CsvReader::fill()
{
    if (!m_file.isOpen())
        return false;
    m_consumed += m_buffer.size();
    m_buffer = m_file.read(kChunk);
    m_at = 0;
    if (!m_started) {
        m_started = true;
        if (m_buffer.startsWith(kBom))
            m_at = kBom.size();
    }
    return m_at < m_buffer.size();
}

// Appends the bytes up to the next one that means something: a quote or a line end, and outside quotes a
// separator. Taking such runs at once instead of byte by byte makes most of the reading.
void CsvReader::appendRun(QByteArray &field, bool plain)
{
    const char *bytes = m_buffer.constData();
    qsizetype end = m_at;
    const qsizetype size = m_buffer.size();
    while (end < size) {
        const char b = bytes[end];
        // Inside quotes the separator is ordinary content, so only a quote or a line end stops the
        // run there.
        if (b == '"' || b == '\n' || b == '\r' || (plain && b == m_format.separator))
            break;
        ++end;
    }
    field.append(bytes + m_at, end - m_at);
    m_at = end;
}

// One row of raw values. Returns false at the end of the file (values empty) or on an error (m_error set).
bool CsvReader::readRow(QList<QByteArray> &values)
{
    // In AfterQuote a quote has been seen inside a quoted field; the next byte decides whether
    // that quote ended the quoting or stands for a literal quote.
    enum State { FieldStart, Plain, Quoted, AfterQuote } state = FieldStart;
    // The line the row starts on, kept for error texts even after a quoted line break advances
    // m_line.
    const int rowLine = m_rowLine = m_line;
    values.clear();
    QByteArray field;
    bool rowHasBytes = false;
    const auto endField = [&] {
        // One value beyond kMaxColumns is an error, not silently dropped.
        if (values.size() >= kMaxColumns)
            return fail(QStringLiteral("第 %1 行的列数超过 %2 列，无法导入。").arg(rowLine).arg(kMaxColumns));
        values.append(field);
        field.clear();
        state = FieldStart;
        return true;
    };
    for (;;) {
        // At the end of the file, an open quote means the file is cut short. A last line without a
        // line end still yields its row. With no bytes read, this is the plain end (values empty).
        if (m_at >= m_buffer.size() && !fill()) {
            if (!m_error.isEmpty())
                return false;
            if (state == Quoted)
                return fail(QStringLiteral("第 %1 行开始的带引号的内容直到文件结束都没有结束引号，文件可能不完整。")
                                .arg(rowLine));
            return rowHasBytes ? endField() : false;
        }
        const char c = m_buffer.at(m_at++);
        // Any byte, even a lone separator, makes the row count at the end of the file: a final ","
        // yields two empty values.
        rowHasBytes = true;
        if (state == Quoted) {
            if (c == '"')
                state = AfterQuote;
            else {
                // A line break inside quotes still advances the line count. CR counts only when
                // the next byte in the buffer is not LF, so CR LF within a chunk counts once.
                if (c == '\n' || (c == '\r' && (m_at >= m_buffer.size() || m_buffer.at(m_at) != '\n')))
                    ++m_line;
                field += c;
                appendRun(field, false);
            }
        } else if (c == '"' && state == FieldStart) {
            state = Quoted;
        } else if (c == '"' && state == AfterQuote) {
            field += '"';
            state = Quoted;
        } else if (c == m_format.separator) {
            if (!endField())
                return false;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line end. The LF may begin the next chunk, so the buffer is refilled to
            // look at it; at the end of the file the buffer stays empty and the next readRow finds
            // the end.
            if (c == '\r') {
                if (m_at >= m_buffer.size())
                    fill();
                if (m_at < m_buffer.size() && m_buffer.at(m_at) == '\n')
                    ++m_at;
            }
            ++m_line;
            return endField();
        } else {
            field += c;
            appendRun(field, true);
            state = Plain;
        }
        // Checked after every step, because one run can add most of a chunk at once. The error
        // names the line where the row began.
        if (field.size() > kMaxValueBytes)
            return fail(QStringLiteral("第 %1 行有一个超过 1 MB 的值，这不像客户资料，无法导入。").arg(rowLine));
    }
}

// Columns outside the decodeOnly list become empty texts without decoding. ASCII values take the
// Latin-1 path, which gives the same text as either encoding would.
bool CsvReader::decode(const QList<QByteArray> &values, QStringList &row)
{
    row.clear();
    for (qsizetype column = 0; column < values.size(); ++column) {
        const QByteArray &value = values[column];
        if (!m_decoded.isEmpty() && !m_decoded.contains(int(column))) {
            row.append(QString());
        } else if (IsAscii(value)) {
            row.append(QString::fromLatin1(value));
        } else if (m_format.encoding == TextEncoding::Gb18030) {
            row.append(FromGbk(value));
        } else {
            QString text = QString::fromUtf8(value);
            // fromUtf8 turns invalid bytes into U+FFFD. A replacement character with no encoded
            // U+FFFD (EF BF BD) among the bytes means the value was not valid UTF-8.
            if (text.contains(QChar::ReplacementCharacter) && !value.contains("\xEF\xBF\xBD"))
                return fail(
                    QStringLiteral("第 %1 行不是有效的 UTF-8 文本。请把编码换成 GB18030 再试。").arg(m_rowLine));
            row.append(text);
        }
    }
    return true;
}

bool CsvReader::next(QStringList &row)
{
    QList<QByteArray> values;
    // Rows whose values are all empty, such as blank lines or ",,,", are skipped. After a failed
    // decode, m_error stops every later call from reading on.
    while (m_error.isEmpty() && readRow(values)) {
        bool empty = true;
        for (const QByteArray &value : values)
            empty = empty && value.isEmpty();
        if (!empty)
            return decode(values, row);
    }
    return false;
}

} // namespace platform
