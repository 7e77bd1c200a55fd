/*
 * Reads vCard files one card at a time, and holds the stateless escape, split and fold helpers
 * used to write them. VCardReader::next drives the reading. readLogicalLine joins folded lines and
 * quoted-printable soft breaks, keeping one physical line of lookahead in m_pending. parseProperty
 * splits each logical line into a name, parameters and a decoded value. All three share m_error:
 * once it is set, next returns false at its first check.
 */
#include "platform/text/VCard.h"

#include "platform/text/GbkText.h"

namespace platform {
namespace {

// Caps the properties of one card; reaching it ends the whole read with an error, not just that
// card.
constexpr int kMaxProperties = 1000;

bool IsGbkCharset(const QString &charset)
{
    // Upper-cased first, so "gbk" and "Gb2312" count as well.
    const QString c = charset.toUpper();
    return c == "GB2312" || c == "GBK" || c == "GB18030";
}

// Decodes =XX hex escapes, so "=41=42" gives "AB". An '=' not followed by two hex digits is kept
// as it stands. Soft line breaks have already been joined by readLogicalLine.
QByteArray QuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

// Splits at separators outside double quotes.
QList<QByteArray> SplitOutsideQuotes(const QByteArray &text, char separator)
{
    // The quotes stay in the parts, so ;TYPE="a;b" stays one piece, quotes included, and
    // parseProperty strips them later. There is always at least one part: empty text gives one
    // empty part.
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

QString DecodedText(const QByteArray &bytes, const QString &charset)
{
    // A named GB charset wins; any other named charset is read as UTF-8.
    if (IsGbkCharset(charset))
        return FromGbk(bytes);
    // Replacement characters that were not already in the bytes (as their UTF-8 form EF BF BD)
    // show that the bytes are not UTF-8. Only then, and only when no charset is named, is GBK
    // tried.
    const QString text = QString::fromUtf8(bytes);
    // Older Chinese phones wrote GBK without naming a charset.
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD") && charset.isEmpty())
        return FromGbk(bytes);
    return text;
}

} // namespace

QString VCardProperty::param(const QString &name) const
{
    // The first parameter of that name, compared exactly; parseProperty stores names in upper
    // case. Empty when absent.
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return {};
}

bool VCardProperty::hasType(const QString &type) const
{
    // The key must be exactly TYPE, because a bare 2.1 parameter is stored under TYPE. Only the
    // value ignores case.
    for (const auto &[key, value] : params)
        if (key == QLatin1String("TYPE") && value.compare(type, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "a,b\r\nc" gives "a\,b\nc": CR LF, a lone CR and a lone LF each become a single \n.
QString EscapeVCardText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\\' || c == ',' || c == ';')
            out += QLatin1Char('\\') + c;
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // the \n that follows gives the line break
        else if (c == '\n' || c == '\r')
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString UnescapeVCardText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // A backslash pair gives its second character, except n or N, which give a line break. A
    // backslash as the last character is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += (next == 'n' || next == 'N') ? QChar('\n') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

QStringList SplitVCardValue(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    // Escaped pairs are copied whole and unescaped only with their component, so an escaped
    // separator does not split. "Li\;Wang;Ming" gives "Li;Wang" and "Ming"; an empty value gives
    // one empty component.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            part += value[i];
            part += value[++i];
        } else if (value[i] == separator) {
            parts << UnescapeVCardText(part);
            part.clear();
        } else {
            part += value[i];
        }
    }
    parts << UnescapeVCardText(part);
    return parts;
}

QByteArray FoldVCardLine(const QByteArray &line)
{
    QByteArray out;
    out.reserve(line.size() + line.size() / 37 + 2);
    int used = 0; // bytes on the current physical line
    for (qsizetype i = 0; i < line.size();) {
        qsizetype length = 1; // the bytes of the whole UTF-8 character at i
        // Continuation bytes (10xxxxxx) join their lead byte, so a multi-byte character is never
        // split.
        while (i + length < line.size() && (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80)
            ++length;
        // A break comes before the character that would pass 75 bytes. The new line's leading
        // space counts as its first byte, so 80 ASCII bytes give 75, a break and a space, then 5.
        if (used + length > 75) {
            out += "\r\n ";
            used = 1;
        }
        out.append(line.constData() + i, length);
        used += int(length);
        i += length;
    }
    return out + "\r\n";
}

VCardReader::VCardReader(const QString &path) : m_file(path)
{
    // A failed open sets m_error, so the first call to next returns false.
    if (!m_file.open(QIODevice::ReadOnly))
        m_error = QStringLiteral("无法打开文件 %1。").arg(path);
}

double VCardReader::progress() const
{
    // An empty file counts as fully read.
    return m_file.size() > 0 ? double(m_file.pos()) / double(m_file.size()) : 1.0;
}

bool VCardReader::readLogicalLine(QByteArray &line)
{
    // Returns one logical line without its line ending. The lambda yields one physical line,
    // taking the lookahead in m_pending first.
    const QString tooLarge = QStringLiteral("第 %1 张名片中有超过 8 MB 的内容（如很大的相片），拒绝导入。");
    const auto physical = [&](QByteArray &out) {
        if (m_pendingTooLarge) { // met while looking ahead: it belongs to the card begun since
            m_error = tooLarge.arg(m_card);
            return false;
        }
        if (m_hasPending) {
            out = m_pending;
            m_hasPending = false;
            return true;
        }
        if (m_file.atEnd())
            return false;
        // In steps, so that an ordinary line does not cost a buffer of the largest line allowed.
        out.clear();
        char chunk[4096];
        qint64 got = 0;
        // Reads at most 4096 bytes per call until a newline arrives or just over kMaxLineBytes
        // were gathered. A last line without a newline ends at the end of the file.
        while (out.size() <= kMaxLineBytes && !out.endsWith('\n') && (got = m_file.readLine(chunk, sizeof chunk)) > 0)
            out.append(chunk, got);
        if (out.size() > kMaxLineBytes && !out.endsWith('\n')) {
            // A line still unfinished past the limit is refused. Met during lookahead, the flag
            // lets the line being built return normally, and the error comes on the next call.
            m_pendingTooLarge = true;
            out.clear();
            return false;
        }
        while (out.endsWith('\n') || out.endsWith('\r'))
            out.chop(1);
        return true;
    };
    if (!physical(line)) {
        // The lambda sets the error itself only for a flag left by an earlier call; a line refused
        // in this very call is reported here.
        if (m_pendingTooLarge)
            m_error = tooLarge.arg(m_card);
        return false;
    }
    // Only the part before the first colon is searched, so the word inside a value does not turn
    // on soft breaks.
    const bool quotedPrintable = line.left(line.indexOf(':')).toUpper().contains("QUOTED-PRINTABLE");
    QByteArray next;
    while (physical(next)) {
        // A folded line drops its one leading space or tab. A soft break drops the '=' and appends
        // the next line whole.
        if (!next.isEmpty() && (next[0] == ' ' || next[0] == '\t'))
            line += next.mid(1);
        else if (quotedPrintable && line.endsWith('='))
            line = line.chopped(1) + next; // a soft line break
        else {
            // A line that starts a new property is kept for the next call.
            m_pending = next;
            m_hasPending = true;
            break;
        }
        // The joined line is checked too, since many short physical lines can add up past the
        // limit.
        if (line.size() > kMaxLineBytes) {
            m_error = tooLarge.arg(m_card);
            return false;
        }
    }
    return m_error.isEmpty();
}

bool VCardReader::parseProperty(const QByteArray &line, VCardProperty &property)
{
    qsizetype colon = -1;
    bool quoted = false;
    // A colon inside a quoted parameter value does not end the parameters.
    for (qsizetype i = 0; i < line.size() && colon < 0; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            colon = i;
    }
    if (colon < 0)
        return false;
    const QList<QByteArray> head = SplitOutsideQuotes(line.left(colon), ';');
    property = {};
    property.name = QString::fromUtf8(head.first()).toUpper();
    // The group is cut off: "ITEM1.TEL" gives "TEL".
    property.name = property.name.mid(property.name.lastIndexOf('.') + 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype equals = head[i].indexOf('=');
        // A parameter without '=' becomes a TYPE: 2.1 "TEL;WORK;VOICE:" gives TYPE=WORK and
        // TYPE=VOICE.
        const QString key = equals < 0 ? QStringLiteral("TYPE") : QString::fromUtf8(head[i].left(equals)).toUpper();
        QString values = QString::fromUtf8(equals < 0 ? head[i] : head[i].mid(equals + 1));
        if (values.size() >= 2 && values.startsWith('"') && values.endsWith('"'))
            values = values.mid(1, values.size() - 2); // TYPE="work,voice"
        for (const QString &value : values.split(','))
            property.params << qMakePair(key, value);
    }
    QByteArray raw = line.mid(colon + 1);
    // Quoted-printable is undone first, so the charset decodes the real bytes.
    if (property.param("ENCODING").compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
        raw = QuotedPrintable(raw);
    property.value = DecodedText(raw, property.param("CHARSET"));
    return true;
}

bool VCardReader::next(VCard &card)
{
    card.clear();
    bool inCard = false;
    QByteArray line;
    while (m_error.isEmpty() && readLogicalLine(line)) {
        if (line.trimmed().isEmpty())
            continue;
        VCardProperty property;
        if (!parseProperty(line, property))
            continue; // a line that is no property (a 2.1 photo's trailing blank) is left out
        const QString value = property.value.trimmed().toUpper();
        // A BEGIN restarts the card: the properties of an unfinished earlier card are dropped, and
        // m_card numbers the card for messages.
        if (property.name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            ++m_card;
            inCard = true;
            card.clear();
        } else if (property.name == QLatin1String("END") && value == QLatin1String("VCARD") && inCard) {
            return true;
        } else if (inCard) {
            if (card.size() >= kMaxProperties) {
                m_error = QStringLiteral("第 %1 张名片的内容多得不像一张名片，拒绝导入。").arg(m_card);
                return false;
            }
            card << property;
        }
    }
    // The file ended inside a card.
    if (m_error.isEmpty() && inCard)
        m_error = QStringLiteral("第 %1 张名片没有结束（缺少 END:VCARD），文件可能不完整。").arg(m_card);
    return false;
}

} // namespace platform
