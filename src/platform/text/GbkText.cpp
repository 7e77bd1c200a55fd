/*
 * Converts between QString and GB18030 bytes through UTF-8 with iconv, and measures and cuts texts
 * by their GB18030 byte length. Each thread opens its own converter for each direction on first
 * use, so threads share no conversion state. Bytes that cannot be converted are skipped, and the
 * rest of the text is still converted.
 */
#include "platform/text/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace platform {
namespace {

class Converter {
public:
    // iconv_open returns (iconv_t)-1 when it cannot convert between the pair; that becomes an
    // exception.
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between GB18030 and UTF-8");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    QByteArray convert(const QByteArray &in)
    {
        // Resets any shift state left by an earlier call, so each conversion starts fresh.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Starts with twice the input plus 8 bytes (10 input bytes get 28) and doubles on E2BIG,
        // keeping what is already written.
        QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        while (srcLeft > 0) {
            // Any result other than -1 means all input was converted. On EILSEQ or EINVAL the
            // offending byte is dropped and conversion goes on.
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
                break;
            if (errno == E2BIG) {
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
            } else {
                ++src; // an invalid byte: skip it rather than lose the rest of the text
                --srcLeft;
            }
        }
        out.resize(dst - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray ToGbk(const QString &text)
{
    // One converter per thread, since an iconv descriptor carries state between calls.
    thread_local Converter toGbk("GB18030", "UTF-8");
    return toGbk.convert(text.toUtf8());
}

QString FromGbk(const QByteArray &bytes)
{
    thread_local Converter fromGbk("UTF-8", "GB18030");
    return QString::fromUtf8(fromGbk.convert(bytes));
}

int GbkLength(const QString &text)
{
    int length = 0;
    // When every character is ASCII, the GB18030 length equals the character count without
    // converting ("abc" gives 3). Otherwise the whole text is converted and measured.
    for (const QChar c : text)
        length += c.unicode() < 0x80 ? 1 : 0; // fast path for ASCII
    if (length == text.size())
        return length;
    return int(ToGbk(text).size());
}

QString GbkLeft(const QString &text, int maxBytes)
{
    QString result;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and kept as one character, so it is never split. A high
        // surrogate at the very end is taken alone.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString piece = text.mid(i, pair ? 2 : 1);
        const int bytes = GbkLength(piece);
        // Stops at the first character that does not fit. With maxBytes 5, "ab中文" gives "ab中": a
        // and b make 2, 中 makes 4, 文 would make 6. Zero or less gives the empty text.
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        result += piece;
        if (pair)
            ++i;
    }
    return result;
}

} // namespace platform
