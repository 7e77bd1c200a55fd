// Prints the lunar table rows for the lunar years 1881..2060 as ICU's Chinese calendar computes them, one
// 20-digit row per line (Gregorian year, month and day of New Year's Day, then twelve month codes).
// Build: g++ -O2 -std=c++20 icu_lunar_table.cpp $(pkg-config --cflags --libs icu-i18n icu-uc) -o icu_lunar_table
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Day {
    int year, month, day; // Gregorian
    int lunarMonth, lunarDay;
    bool leap;
};

int MonthCode(int length, int leapLength)
{
    const int base = length == 30 ? 1 : 0;
    if (leapLength == 0)
        return base;
    return base + (leapLength == 29 ? 4 : 5) + (base ? 3 : 0);
}

} // namespace

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::TimeZone *utc = icu::TimeZone::getGMT();
    icu::GregorianCalendar gregorian(*utc, status);
    std::unique_ptr<icu::Calendar> chinesePtr(
        icu::Calendar::createInstance(utc->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    icu::Calendar &chinese = *chinesePtr;
    if (U_FAILURE(status))
        return 1;
    gregorian.clear();
    gregorian.set(1881, UCAL_JANUARY, 1);
    std::vector<Day> days;
    for (;;) {
        const UDate at = gregorian.getTime(status);
        Day d{gregorian.get(UCAL_YEAR, status),
              gregorian.get(UCAL_MONTH, status) + 1,
              gregorian.get(UCAL_DATE, status),
              0,
              0,
              false};
        if (d.year > 2061)
            break;
        chinese.setTime(at, status);
        d.lunarMonth = chinese.get(UCAL_MONTH, status) + 1;
        d.lunarDay = chinese.get(UCAL_DATE, status);
        d.leap = chinese.get(UCAL_IS_LEAP_MONTH, status) != 0;
        days.push_back(d);
        gregorian.add(UCAL_DATE, 1, status);
    }
    if (U_FAILURE(status))
        return 1;
    // Walk the days; a year's row is complete when the next New Year's Day comes.
    int lengths[13] = {}, leapLengths[13] = {};
    const Day *newYear = nullptr;
    for (const Day &d : days) {
        const bool isNewYear = d.lunarMonth == 1 && !d.leap && d.lunarDay == 1;
        if (isNewYear && newYear && newYear->year >= 1881 && newYear->year <= 2060) {
            std::printf("%04d%02d%02d", newYear->year, newYear->month, newYear->day);
            for (int m = 1; m <= 12; ++m)
                std::printf("%d", MonthCode(lengths[m], leapLengths[m]));
            std::printf("\n");
        }
        if (isNewYear) {
            newYear = &d;
            for (int m = 0; m <= 12; ++m)
                lengths[m] = leapLengths[m] = 0;
        }
        if (newYear)
            (d.leap ? leapLengths : lengths)[d.lunarMonth] = d.lunarDay;
    }
    return 0;
}
