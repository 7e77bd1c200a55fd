/*
 * Converts Gregorian dates to lunar dates using a table of lunar years, and supplies the Chinese
 * texts the calendar shows. ToLunar picks the table row whose New Year's Day falls on or before
 * the date and walks that year's months. It then names the year, month and day by their positions
 * in the sixty-name cycle, counted from the first supported day. The table and the name lists are
 * each built once, on first use.
 */
#include "calendar/LunarCalendar.h"

#include "calendar/LunarTable.h"

#include <array>

namespace calendar {
namespace {

constexpr int kCycle = 60;

// A row of the lunar table, decoded once: New Year's Day as a Julian day and the twelve month codes.
struct LunarYear {
    qint64 newYear = 0;
    std::array<quint8, 12> codes{};
};

int Digits(std::string_view text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

const std::array<LunarYear, kLunarTableYears> &DecodedTable()
{
    static const auto table = [] {
        std::array<LunarYear, kLunarTableYears> decoded;
        for (int i = 0; i < kLunarTableYears; ++i) {
            const std::string_view row = LunarTable[i];
            // Characters 0..7 of a row give the year, month and day of New Year's Day; characters
            // 8..19 are the twelve month codes, one digit each.
            decoded[i].newYear = QDate(Digits(row, 0, 4), Digits(row, 4, 2), Digits(row, 6, 2)).toJulianDay();
            for (int m = 0; m < 12; ++m)
                decoded[i].codes[m] = quint8(row[8 + m] - '0');
        }
        return decoded;
    }();
    return table;
}

int RegularMonthLength(int code)
{
    // Codes 1, 8 and 9 give a 30-day regular month; any other code gives 29 days.
    return code == 1 || code == 8 || code == 9 ? 30 : 29;
}

// 0 when the month has no leap month after it.
int LeapMonthLength(int code)
{
    // After the regular month, codes 4 and 8 add a 29-day leap month and codes 5 and 9 add a
    // 30-day one.
    if (code == 4 || code == 8)
        return 29;
    return code == 5 || code == 9 ? 30 : 0;
}

// Walks the months of a lunar year to the dayOfYear-th day (1 = New Year's Day).
void FindMonthAndDay(const LunarYear &year, int dayOfYear, LunarDate &result)
{
    int passed = 0;
    for (int i = 0; i < 12; ++i) {
        const int code = year.codes[i];
        const int length = RegularMonthLength(code);
        // A leap month is checked right after its regular month and takes its number. If code 5 is
        // in month 4 (29 days) with 120 days passed before it, day 160 is day 11 of the leap
        // fourth month.
        if (dayOfYear - passed <= length) {
            result.month = i + 1;
            result.day = dayOfYear - passed;
            return;
        }
        passed += length;
        const int leapLength = LeapMonthLength(code);
        if (leapLength > 0 && dayOfYear - passed <= leapLength) {
            result.month = i + 1;
            result.leap = true;
            result.day = dayOfYear - passed;
            return;
        }
        passed += leapLength;
    }
}

// Position n in the sixty-name cycle, reduced modulo 60 with 0 read as 60.
const QString &CycleName(qint64 n)
{
    // C++ % keeps the sign of n, so 60 is added before the second %. n = 0 gives index 59, the
    // 60th name, and n = 61 gives index 0.
    return CycleNames().at(int(((n - 1) % kCycle + kCycle) % kCycle));
}

const QString kDigitNumerals = QStringLiteral("一二三四五六七八九");

} // namespace

const QStringList &HeavenlyStems()
{
    // Splitting on an empty string gives one entry per character; SkipEmptyParts drops the empty
    // pieces at both ends.
    static const QStringList stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸").split(QString(), Qt::SkipEmptyParts);
    return stems;
}

const QStringList &EarthlyBranches()
{
    static const QStringList branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥").split(QString(), Qt::SkipEmptyParts);
    return branches;
}

const QStringList &ZodiacAnimals()
{
    static const QStringList animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪").split(QString(), Qt::SkipEmptyParts);
    return animals;
}

const QStringList &CycleNames()
{
    // The names point into one static buffer, so that copying them (three per conversion) costs no reference count.
    static char16_t buffer[kCycle * 2];
    static const QStringList names = [] {
        QStringList list;
        for (int n = 1; n <= kCycle; ++n) {
            char16_t *name = buffer + 2 * (n - 1);
            // Name n pairs stem (n - 1) % 10 with branch (n - 1) % 12, so n = 18 gives 辛 and 巳.
            name[0] = HeavenlyStems().at((n - 1) % 10).front().unicode();
            name[1] = EarthlyBranches().at((n - 1) % 12).front().unicode();
            // fromRawData does not copy the characters, which is why buffer is static and outlives
            // the list.
            list.append(QString::fromRawData(reinterpret_cast<const QChar *>(name), 2));
        }
        return list;
    }();
    return names;
}

QDate FirstLunarDay()
{
    return QDate(1881, 1, 30);
}

QDate LastLunarDay()
{
    return QDate(2060, 12, 31);
}

LunarDate ToLunar(const QDate &date)
{
    static const qint64 first = FirstLunarDay().toJulianDay();
    static const qint64 last = LastLunarDay().toJulianDay();
    LunarDate result;
    const qint64 jd = date.toJulianDay();
    // An invalid date, or one outside the table's span, returns the result unfilled.
    if (!date.isValid() || jd < first || jd > last)
        return result;
    const auto &table = DecodedTable();
    int index = date.year() - kLunarTableFirstYear;
    if (jd < table[index].newYear)
        --index; // before this year's New Year's Day: the end of the previous lunar year
    result.inRange = true;
    result.year = kLunarTableFirstYear + index;
    // The day count starts at 1 on New Year's Day, so a date 30 days after it is day 31.
    FindMonthAndDay(table[index], int(jd - table[index].newYear) + 1, result);

    const qint64 k = jd - first + 1;                              // 1 on 1881-01-30, a 甲子 day
    result.yearName = CycleName(index + 18);                      // 1881 is a 辛巳 year, name 18
    // The month name advances by 12 per row, so month 1 of row 1 gets name 12 + 1 + 26 = 39. A
    // leap month takes its regular month's name.
    result.monthName = CycleName(index * 12 + result.month + 26); // its first month is 庚寅, name 27
    result.dayName = CycleName(k);
    return result;
}

QString ZodiacText(const QString &yearName)
{
    const QString branch = yearName.right(1);
    const int index = EarthlyBranches().indexOf(branch);
    // The branch is the last character of the year name, so 甲辰 gives 辰龙. A name that does not end
    // in a branch gives an empty text.
    return index < 0 ? QString() : branch + ZodiacAnimals().at(index);
}

QString EraText(int lunarYear, const QString &zodiacText)
{
    const QString yearSpace = QStringLiteral("年 ");
    if (lunarYear >= 1881 && lunarYear <= 1908)
        return QStringLiteral("光绪") + ChineseNumeral(lunarYear - 1874) + yearSpace + zodiacText;
    if (lunarYear == 1909)
        return QStringLiteral("宣统元") + yearSpace + zodiacText;
    if (lunarYear >= 1910 && lunarYear <= 1911)
        return QStringLiteral("宣统") + ChineseNumeral(lunarYear - 1908) + yearSpace + zodiacText;
    if (lunarYear == 1912)
        return QStringLiteral("民国元") + yearSpace + zodiacText;
    if (lunarYear >= 1913 && lunarYear <= 1948)
        return QStringLiteral("民国") + ChineseNumeral(lunarYear - 1911) + yearSpace + zodiacText;
    return zodiacText;
}

QString LunarMonthText(int month, bool leap)
{
    QString text;
    if (month == 1)
        text = QStringLiteral("正");
    else if (month >= 2 && month <= 9)
        text = ChineseNumeral(month);
    else if (month == 10)
        text = QStringLiteral("十");
    else if (month == 11)
        text = QStringLiteral("十一");
    else if (month == 12)
        text = QStringLiteral("腊");
    // A month outside 1..12 gives an empty text, or 闰 alone when leap is set.
    return leap ? QStringLiteral("闰") + text : text;
}

QString LunarDayText(int day)
{
    if (day >= 1 && day <= 9)
        return QStringLiteral("初") + ChineseNumeral(day);
    if (day == 10)
        return QStringLiteral("初十");
    // Days 11..19 become 十 plus a digit (14 gives 十四), and 21..29 use 廿 (23 gives 廿三). 20 and 30
    // come from ChineseNumeral; any other day is empty.
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + kDigitNumerals.at(day - 11);
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + kDigitNumerals.at(day - 21);
    return day == 20 || day == 30 ? ChineseNumeral(day) : QString();
}

QString ChineseNumeral(int n)
{
    if (n >= 1 && n <= 9)
        return kDigitNumerals.at(n - 1);
    if (n < 10 || n > 99)
        return {};
    // The tens digit, then 十, then the units digit if there is one: 34 gives 三十四 and 10 gives 一十.
    // LunarDayText writes 10 itself as 初十.
    QString text = kDigitNumerals.at(n / 10 - 1) + QStringLiteral("十");
    if (n % 10 != 0)
        text += kDigitNumerals.at(n % 10 - 1);
    return text;
}

bool IsLeapYear(int year)
{
    // The Gregorian rule: 2000 is a leap year, 1900 is not.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

} // namespace calendar
