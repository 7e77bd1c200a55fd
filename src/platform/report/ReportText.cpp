/*
 * Measures report text and breaks it into lines that fit a cell width in millimetres. FaceMeasure
 * measures each character's advance once, at a 256-pixel em, and keeps it as a fraction of the em.
 * measureOf keeps one FaceMeasure per family, bold and italic for the whole run, so any point size
 * only multiplies the cached advances by mmPerEm. breakText splits paragraphs at '\n', takes a
 * whole paragraph as one line when it fits, and otherwise wraps greedily at the points
 * mayBreakBetween allows. BreakIntoLines returns those lines with their widths and metrics, while
 * TextHeightInCell only counts them and adds the cell padding.
 */
#include "platform/report/ReportText.h"

#include "platform/widgets/Fonts.h"

#include <QFontMetricsF>
#include <QStringList>

#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace platform {
namespace {

// One point is 1/72 inch, so 25.4/72 ≈ 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72;
constexpr int kMeasuringPixels = 256; // the em of the font text is measured with

// The advances of one face, as fractions of its em, measured once per character.
class FaceMeasure {
public:
    // m_bmp has one slot per code point below 0x10000; -1 marks a character not yet measured.
    explicit FaceMeasure(const CellStyle &style) : m_font(ReportFont(style)), m_bmp(0x10000, -1.0f)
    {
        // Dividing by the pixel size turns every metric into a fraction of the em, independent of
        // the style's point size.
        m_font.setPixelSize(kMeasuringPixels);
        const QFontMetricsF metrics(m_font);
        m_height = metrics.height() / kMeasuringPixels;
        m_ascent = metrics.ascent() / kMeasuringPixels;
    }

    double advance(char32_t c)
    {
        float *known = nullptr;
        if (c < 0x10000) {
            known = &m_bmp[c];
        } else {
            auto found = m_others.try_emplace(c, -1.0f).first;
            known = &found->second;
        }
        // A negative slot means not yet measured; the advance is measured here once and stored as
        // a float.
        if (*known < 0) {
            const char32_t one[1] = {c};
            *known = float(QFontMetricsF(m_font).horizontalAdvance(QString::fromUcs4(one, 1)) / kMeasuringPixels);
        }
        return *known;
    }
    // The width of the text in ems, or more than `limit` as soon as it is wider.
    double widthIfWithin(QStringView text, double limit)
    {
        double width = 0;
        const char16_t *unit = text.utf16(), *end = unit + text.size();
        // The loop stops once width passes limit, so a wide text costs only the characters up to
        // the limit.
        while (unit < end && width <= limit) {
            if (QChar::isHighSurrogate(unit[0]) && unit + 1 < end && QChar::isLowSurrogate(unit[1])) {
                width += advance(QChar::surrogateToUcs4(unit[0], unit[1]));
                unit += 2;
                continue;
            }
            // Fast path: a measured character costs one array read. An unpaired surrogate is
            // measured as its own unit.
            const float known = m_bmp[*unit];
            width += known >= 0 ? known : advance(*unit);
            ++unit;
        }
        return width;
    }
    double height() const { return m_height; }
    double ascent() const { return m_ascent; }

private:
    QFont m_font;
    std::vector<float> m_bmp;
    std::unordered_map<char32_t, float> m_others;
    double m_height = 1;
    double m_ascent = 1;
};

// One measure per face, kept for the run: sizes scale the same advances.
FaceMeasure &measureOf(const CellStyle &style)
{
    using Face = std::tuple<QString, bool, bool>;
    // Key is family, bold and italic only, because advances are kept in ems and pointSize just
    // scales them.
    static std::map<Face, std::unique_ptr<FaceMeasure>> measures;
    static Face lastFace;
    static FaceMeasure *last = nullptr;
    // A sheet asks for the same few faces over and over.
    if (last && std::get<0>(lastFace) == style.fontFamily && std::get<1>(lastFace) == style.bold &&
        std::get<2>(lastFace) == style.italic)
        return *last;
    // Reached when the face differs from the last call; last then points at the measure just found
    // or made.
    lastFace = {style.fontFamily, style.bold, style.italic};
    auto &measure = measures[lastFace];
    if (!measure)
        measure = std::make_unique<FaceMeasure>(style);
    last = measure.get();
    return *measure;
}

bool isWide(char32_t c)
{
    // Code points from U+2E80 up count as wide, except those from U+FF61 to U+FFDC.
    return c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFFDC);
}

// Punctuation a line does not start with.
bool closes(char32_t c)
{
    static constexpr std::u32string_view closing = U"，。、；：！？）】」』”’》〉…·%)]}.,;:!?";
    return closing.find(c) != std::u32string_view::npos;
}

// Punctuation a line does not end with.
bool opens(char32_t c)
{
    static constexpr std::u32string_view opening = U"（【「『“‘《〈([{";
    return opening.find(c) != std::u32string_view::npos;
}

// Whether a line may end between the two characters (not before a space: it ends after the spaces).
bool mayBreakBetween(char32_t before, char32_t after)
{
    // Examples: 'a','b' gives false (inside a word); '中','文' gives true; '中','，' gives false since
    // a line may not start with '，'; 'a','-' gives false, but '-','b' gives true.
    if (after == ' ')
        return false;
    if (before == ' ')
        return true;
    if (!isWide(before) && !isWide(after) && before != '-' && before != '/')
        return false; // inside a word or a number
    return !closes(after) && !opens(before);
}

char32_t codePointAt(QStringView text, qsizetype i, int &length)
{
    // length is set to 2 for a surrogate pair and to 1 otherwise, so an unpaired surrogate is
    // stepped over alone.
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    length = 1;
    return c.unicode();
}

// Breaks the text into lines no wider than `width` (but for a single character wider than that) and hands
// each to `addLine(start, length, width)`.
template <typename AddLine>
void breakText(QStringView text, FaceMeasure &measure, double mmPerEm, double width, AddLine addLine)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    for (;;) {
        qsizetype end = text.indexOf(u'\n', pos);
        const qsizetype paragraphEnd = end < 0 ? size : end;
        qsizetype last = paragraphEnd;
        // A '\r' before the '\n' is dropped, so CRLF text breaks the same as LF text.
        if (last > pos && text[last - 1] == u'\r')
            --last;
        // An empty paragraph still adds a zero-width line, so blank lines count toward the height.
        if (last == pos)
            addLine(pos, 0, 0.0);
        double whole = 0; // most texts fit their cell: one line, found by adding advances
        for (qsizetype i = pos; i < last && whole <= width;) {
            int length = 1;
            whole += measure.advance(codePointAt(text, i, length)) * mmPerEm;
            i += length;
        }
        // A paragraph that fits becomes one line. Otherwise pos stays put and the greedy loop
        // below wraps it.
        if (last > pos && whole <= width) {
            addLine(pos, last - pos, whole);
            pos = last;
        }
        while (pos < last) {
            double used = 0, usedAtBreak = 0;
            qsizetype i = pos, lastBreak = -1;
            bool overflow = false;
            while (i < last) {
                int length = 1;
                const char32_t c = codePointAt(text, i, length);
                const double advance = measure.advance(c) * mmPerEm;
                // i > pos lets a line hold at least one character, even one wider than width.
                if (used + advance > width && i > pos) {
                    overflow = true;
                    break;
                }
                used += advance;
                int nextLength = 1;
                if (i + length < last && mayBreakBetween(c, codePointAt(text, i + length, nextLength))) {
                    lastBreak = i + length;
                    usedAtBreak = used;
                }
                i += length;
            }
            if (!overflow) {
                addLine(pos, last - pos, used);
                pos = last;
                break;
            }
            qsizetype cut = i;
            double cutWidth = used;
            // Example at 4 mm per character and 10 mm width: in "ab cd" the space overflows at 12
            // mm, so the cut falls there. That gives "ab" at 8 mm, and "cd" becomes the next line.
            // Without an allowed break the cut splits the word.
            if (text[i] != u' ' && lastBreak > pos) {
                cut = lastBreak;
                cutWidth = usedAtBreak;
            }
            qsizetype lineEnd = cut;
            // Trailing spaces leave the line and its width, but at least one character stays.
            while (lineEnd > pos + 1 && text[lineEnd - 1] == u' ') {
                --lineEnd;
                cutWidth -= measure.advance(' ') * mmPerEm;
            }
            addLine(pos, lineEnd - pos, cutWidth);
            pos = cut;
            while (pos < last && text[pos] == u' ')
                ++pos;
        }
        if (end < 0)
            return;
        pos = end + 1;
    }
}

// Example: 10 pt gives 10 × 0.3528 ≈ 3.53 mm per em.
double mmPerEm(const CellStyle &style)
{
    return style.pointSize * kMmPerPoint;
}

} // namespace

QFont ReportFont(const CellStyle &style, double scale)
{
    QFont font;
    font.setFamilies(PrintFaces(style.fontFamily));
    font.setPointSizeF(style.pointSize * scale);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // Cached advances are summed one character at a time, which ignores kerning, so switching
    // kerning off keeps the font's own widths in line with those sums.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

CellLines BreakIntoLines(QStringView text, const CellStyle &style, double width)
{
    FaceMeasure &measure = measureOf(style);
    CellLines set;
    set.lineHeight = measure.height() * mmPerEm(style);
    set.ascent = measure.ascent() * mmPerEm(style);
    breakText(text, measure, mmPerEm(style), width, [&set](qsizetype start, qsizetype length, double w) {
        set.lines.push_back({start, length, w});
    });
    return set;
}

double TextHeightInCell(QStringView text, const CellStyle &style, double cellWidth)
{
    // Empty text needs no height, unlike breakText, which would give it one empty line.
    if (text.isEmpty())
        return 0;
    FaceMeasure &measure = measureOf(style);
    int lines = 0;
    // Text wraps inside the padding on both sides. The height is lines × line height plus top and
    // bottom padding: three lines give 3 × lineHeight + 2 × kCellPaddingY.
    breakText(text, measure, mmPerEm(style), cellWidth - 2 * kCellPaddingX,
              [&lines](qsizetype, qsizetype, double) { ++lines; });
    return lines * measure.height() * mmPerEm(style) + 2 * kCellPaddingY;
}

} // namespace platform
