// ToLunar with its three sexagenary names for every day from 1881-01-30 to 2060-12-31, against two baselines
// measured in the same run: ICU's Chinese calendar converting the same days (ours should be at least 100 times
// faster), and QDate only computing each day's Gregorian year, month and day (ours should be at most 10 times
// slower: that is the floor a table-driven conversion can approach). Afterwards the days on which ours and ICU
// disagree are counted and listed as runs of days.
#include "calendar/LunarCalendar.h"

#include <QDate>

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const qint64 kFirst = calendar::FirstLunarDay().toJulianDay();
const qint64 kLast = calendar::LastLunarDay().toJulianDay();
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kMillisecondsPerDay = 86400000.0;

struct IcuLunar {
    int year, month, day;
    bool leap;
};

class IcuChinese {
public:
    IcuChinese()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                       icu::Locale("zh_CN@calendar=chinese"), status));
        if (U_FAILURE(status) || std::string(m_calendar->getType()) != "chinese")
            std::abort();
    }
    IcuLunar convert(qint64 julianDay)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(double(julianDay - kUnixEpochJulianDay) * kMillisecondsPerDay, status);
        // The extended year counts from 2637 BC: lunar 1984 is 4621.
        return {m_calendar->get(UCAL_EXTENDED_YEAR, status) - 2637, m_calendar->get(UCAL_MONTH, status) + 1,
                m_calendar->get(UCAL_DATE, status), m_calendar->get(UCAL_IS_LEAP_MONTH, status) != 0};
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

void BM_ToLunar(benchmark::State &state)
{
    for (auto _ : state)
        for (qint64 jd = kFirst; jd <= kLast; ++jd)
            benchmark::DoNotOptimize(calendar::ToLunar(QDate::fromJulianDay(jd)));
    state.SetItemsProcessed(state.iterations() * (kLast - kFirst + 1));
}
BENCHMARK(BM_ToLunar)->Unit(benchmark::kMillisecond);

void BM_IcuChineseCalendar(benchmark::State &state)
{
    IcuChinese icu;
    for (auto _ : state)
        for (qint64 jd = kFirst; jd <= kLast; ++jd)
            benchmark::DoNotOptimize(icu.convert(jd));
    state.SetItemsProcessed(state.iterations() * (kLast - kFirst + 1));
}
BENCHMARK(BM_IcuChineseCalendar)->Unit(benchmark::kMillisecond);

void BM_QDateYearMonthDay(benchmark::State &state)
{
    for (auto _ : state)
        for (qint64 jd = kFirst; jd <= kLast; ++jd) {
            int y, m, d;
            QDate::fromJulianDay(jd).getDate(&y, &m, &d);
            benchmark::DoNotOptimize(y);
            benchmark::DoNotOptimize(m);
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(state.iterations() * (kLast - kFirst + 1));
}
BENCHMARK(BM_QDateYearMonthDay)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per run while the console shows the usual table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintDisagreements()
{
    IcuChinese icu;
    std::map<std::string, int> daysByRun; // "first day .. last day: ours / ICU" of each run of days
    int total = 0;
    std::string runStart, runText;
    qint64 previous = 0;
    for (qint64 jd = kFirst; jd <= kLast; ++jd) {
        const calendar::LunarDate ours = calendar::ToLunar(QDate::fromJulianDay(jd));
        const IcuLunar theirs = icu.convert(jd);
        if (ours.year == theirs.year && ours.month == theirs.month && ours.leap == theirs.leap &&
            ours.day == theirs.day)
            continue;
        ++total;
        const std::string date = QDate::fromJulianDay(jd).toString(Qt::ISODate).toStdString();
        if (jd != previous + 1) {
            runStart = date;
            runText = " ours " + std::to_string(ours.year) + (ours.leap ? " leap " : " ") + std::to_string(ours.month) +
                      "/" + std::to_string(ours.day) + ", ICU " + std::to_string(theirs.year) +
                      (theirs.leap ? " leap " : " ") + std::to_string(theirs.month) + "/" + std::to_string(theirs.day);
        }
        daysByRun[runStart + runText] += 1;
        previous = jd;
    }
    std::printf("\nDays on which ours and ICU disagree: %d of %lld\n", total, kLast - kFirst + 1);
    for (const auto &[run, days] : daysByRun)
        std::printf("  from %s: %d days\n", run.c_str(), days);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.times["BM_ToLunar"];
    const double icu = reporter.times["BM_IcuChineseCalendar"];
    const double qdate = reporter.times["BM_QDateYearMonthDay"];
    if (ours > 0 && icu > 0)
        std::printf("\nICU / ours: %.1f (how many times faster ours is; goal at least 100)\n", icu / ours);
    if (ours > 0 && qdate > 0)
        std::printf("ours / QDate: %.2f (how many times slower ours is; goal at most 10)\n", ours / qdate);
    PrintDisagreements();
    return 0;
}
