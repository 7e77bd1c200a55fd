#include "platform/text/PinyinService.h"

#include "platform/text/GbkText.h"

#include <QFile>
#include <QHash>

#include <array>
#include <cstring>
#include <span>
#include <vector>

// The table lives in the static library's resources; they must be registered before the first lookup.
static void RegisterPinyinResource()
{
    Q_INIT_RESOURCE(pinyin);
}

namespace platform {
namespace {

constexpr int kTrailSpan = 0xFF - 0x40; // trail bytes 0x40..0xFE, 0x7F included so that the index stays simple
constexpr int kSlots = (0xFF - 0x81) * kTrailSpan;

// The slot of a GBK double-byte code, or -1 when the bytes are no such code.
int SlotOf(const char *bytes, qsizetype size)
{
    if (size < 2)
        return -1;
    const auto lead = uchar(bytes[0]);
    const auto trail = uchar(bytes[1]);
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F)
        return -1;
    return (lead - 0x81) * kTrailSpan + (trail - 0x40);
}

// Index 0 stands for "no initial". zh, ch and sh come before their first letters, so that the first initial a
// syllable begins with is the right one. The texts are static data: handing one out counts no reference.
const std::array<QString, 24> &Initials()
{
    // clang-format off
    static const std::array<QString, 24> initials = {
        QString(), QStringLiteral("zh"), QStringLiteral("ch"), QStringLiteral("sh"), QStringLiteral("b"),
        QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("f"), QStringLiteral("d"), QStringLiteral("t"),
        QStringLiteral("n"), QStringLiteral("l"), QStringLiteral("g"), QStringLiteral("k"), QStringLiteral("h"),
        QStringLiteral("j"), QStringLiteral("q"), QStringLiteral("x"), QStringLiteral("r"), QStringLiteral("z"),
        QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("y"), QStringLiteral("w")};
    // clang-format on
    return initials;
}

// Index into Initials() of the syllable's initial; 0 when it begins with a vowel.
quint8 InitialIndexOf(const QByteArray &syllable)
{
    const auto &initials = Initials();
    for (size_t i = 1; i < initials.size(); ++i)
        if (syllable.startsWith(initials[i].toLatin1()))
            return quint8(i);
    return 0;
}

class PinyinTable {
public:
    static const PinyinTable &Instance()
    {
        static const PinyinTable table;
        return table;
    }

    // The syllable numbers of the slot's readings, the most common last.
    std::span<const quint16> Readings(int slot) const
    {
        if (slot < 0)
            return {};
        return std::span<const quint16>(m_readings).subspan(m_start[slot], m_start[slot + 1] - m_start[slot]);
    }
    const QByteArray &Syllable(quint16 number) const { return m_syllables[number]; }
    quint8 InitialIndex(quint16 number) const { return m_initialIndex[number]; }

private:
    PinyinTable()
    {
        RegisterPinyinResource();
        QFile file(QStringLiteral(":/pinyin/pinyin.txt"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The pinyin table is missing from the program's resources");
        Parse(file.readAll());
    }

    // Lines "B1B1 bei" or "D0D0 hang,heng,xing", in ascending code order; '#' starts a comment line.
    void Parse(const QByteArray &text)
    {
        m_start.assign(kSlots + 1, 0);
        QHash<QByteArray, quint16> numbers;
        int nextSlot = 0;
        for (const QByteArray &line : text.split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            bool ok = false;
            const uint code = line.left(4).toUInt(&ok, 16);
            const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
            const int slot = SlotOf(bytes, 2);
            if (!ok || line.size() < 6 || line.at(4) != ' ' || slot < nextSlot)
                qFatal("The pinyin table is damaged near line \"%s\"", line.constData());
            for (; nextSlot <= slot; ++nextSlot)
                m_start[nextSlot] = quint32(m_readings.size());
            for (const QByteArray &syllable : line.mid(5).split(','))
                m_readings.push_back(Number(numbers, syllable.trimmed()));
        }
        for (; nextSlot <= kSlots; ++nextSlot)
            m_start[nextSlot] = quint32(m_readings.size());
    }

    quint16 Number(QHash<QByteArray, quint16> &numbers, const QByteArray &syllable)
    {
        const auto found = numbers.constFind(syllable);
        if (found != numbers.cend())
            return *found;
        const auto number = quint16(m_syllables.size());
        numbers.insert(syllable, number);
        m_syllables.push_back(syllable);
        m_initialIndex.push_back(InitialIndexOf(syllable));
        return number;
    }

    std::vector<quint32> m_start; // readings of slot s: m_readings[m_start[s] .. m_start[s + 1])
    std::vector<quint16> m_readings;
    std::vector<QByteArray> m_syllables;
    std::vector<quint8> m_initialIndex;
};

// One character of a GB18030 byte text: ASCII and stray bytes are one byte long, GBK characters two, the
// four-byte GB18030 sequences four.
qsizetype CharacterLength(const QByteArray &text, qsizetype at)
{
    const auto lead = uchar(text[at]);
    if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size())
        return 1;
    const auto second = uchar(text[at + 1]);
    if (second >= 0x30 && second <= 0x39)
        return at + 3 < text.size() ? 4 : 1;
    return 2;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Lower-cases the single-byte letters only: a trail byte of a double-byte character may look like a letter.
QByteArray LowerLetters(const QByteArray &text)
{
    QByteArray lower = text;
    for (qsizetype at = 0; at < lower.size(); at += CharacterLength(lower, at))
        lower[at] = LowerAscii(lower[at]);
    return lower;
}

enum class Run { FromStart, Anywhere, Whole };

// Matches the typed text against a run of consecutive characters of the text, as documented in the header.
// reach[p] says that typed[0..p) has been taken by the characters walked so far; positions only ever stop at
// character boundaries of typed, since letters of readings never equal the bytes of a multi-byte character.
class RunMatcher {
public:
    RunMatcher(const QByteArray &typed, bool abbreviations)
        : m_typed(LowerLetters(typed)), m_abbreviations(abbreviations)
    {
    }

    bool Matches(const QByteArray &text, Run run)
    {
        const qsizetype end = m_typed.size();
        if (end == 0)
            return run != Run::Whole || text.isEmpty();
        std::vector<char> reach(end + 1, 0), next(end + 1, 0);
        reach[0] = 1;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = CharacterLength(text, at);
            std::fill(next.begin(), next.end(), 0);
            bool any = false;
            for (qsizetype p = 0; p < end; ++p)
                if (reach[p])
                    any |= Step(text, at, length, p, next);
            at += length;
            if (next[end] && (run != Run::Whole || at == text.size()))
                return true;
            if (run == Run::Anywhere)
                next[0] = 1;
            else if (!any)
                return false;
            reach.swap(next);
        }
        return false;
    }

private:
    // Lets the character text[at..at+length) take a piece of typed from position p on; marks where it may end.
    bool Step(const QByteArray &text, qsizetype at, qsizetype length, qsizetype p, std::vector<char> &next) const
    {
        const qsizetype end = m_typed.size();
        bool any = false;
        const auto mark = [&](qsizetype position) {
            next[position] = 1;
            any = true;
        };
        if (length == 1) {
            if (LowerAscii(text[at]) == m_typed[p])
                mark(p + 1);
            return any;
        }
        if (p + length <= end && std::memcmp(m_typed.constData() + p, text.constData() + at, size_t(length)) == 0)
            mark(p + length);
        const PinyinTable &table = PinyinTable::Instance();
        for (const quint16 number : table.Readings(SlotOf(text.constData() + at, length))) {
            const QByteArray &syllable = table.Syllable(number);
            qsizetype common = 0;
            while (common < syllable.size() && p + common < end && m_typed[p + common] == syllable[common])
                ++common;
            if (m_abbreviations) {
                for (qsizetype k = 1; k <= common; ++k)
                    mark(p + k);
            } else if (common == syllable.size()) {
                mark(p + common);
            }
        }
        return any;
    }

    QByteArray m_typed;
    bool m_abbreviations;
};

} // namespace

int PinyinService::PronunciationCount(const QByteArray &gbk)
{
    return int(PinyinTable::Instance().Readings(SlotOf(gbk.constData(), gbk.size())).size());
}

int PinyinService::PronunciationCount(const QString &text)
{
    return PronunciationCount(ToGbk(text));
}

QString PinyinService::InitialOf(const QByteArray &gbk, int n)
{
    const PinyinTable &table = PinyinTable::Instance();
    const auto readings = table.Readings(SlotOf(gbk.constData(), gbk.size()));
    if (n < 1 || n > int(readings.size()))
        return {};
    return Initials()[table.InitialIndex(readings[n - 1])];
}

QString PinyinService::InitialOf(const QString &text, int n)
{
    return InitialOf(ToGbk(text), n);
}

bool PinyinService::InputLettersMatch(const QByteArray &typed, const QByteArray &chineseText, bool fromStart)
{
    return RunMatcher(typed, true).Matches(chineseText, fromStart ? Run::FromStart : Run::Anywhere);
}

bool PinyinService::InputLettersMatch(const QString &typed, const QString &chineseText, bool fromStart)
{
    return InputLettersMatch(ToGbk(typed), ToGbk(chineseText), fromStart);
}

bool PinyinService::PronunciationMatch(const QByteArray &text1, const QByteArray &text2, bool anywhere,
                                       bool abbreviations)
{
    return RunMatcher(text1, abbreviations).Matches(text2, anywhere ? Run::Anywhere : Run::Whole);
}

bool PinyinService::PronunciationMatch(const QString &text1, const QString &text2, bool anywhere, bool abbreviations)
{
    return PronunciationMatch(ToGbk(text1), ToGbk(text2), anywhere, abbreviations);
}

} // namespace platform
