// Finding a customer by name and by short code (CustomerRecords::FindByName and FindByShortCode) on 1,000,000
// customers against the same on 1,000, in the same run: ratio at most 1.5 each, that is, the cost of a find does
// not grow with the table. Each round looks up the same number of values: names and short codes of customers
// spread over the table, and values no customer holds.
#include "BenchCustomers.h"
#include "BenchTiming.h"
#include "dataset/DataFolderSetup.h"
#include "platform/system/ProgramServices.h"
#include "records/model/CustomerRecords.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace bench;
using records::CustomerRecords;

namespace {

constexpr int kProbes = 40; // half of them held by a customer, half by none

// A program folder whose customer table holds count customers, with the names and short codes to look up.
class ProgramFolder {
public:
    explicit ProgramFolder(int count)
    {
        select();
        dataset::EnsureDataFolder(dataFolder());
        QFile::remove(customerTable()); // the start's empty customer table makes way for the benchmark's own
        QFile::remove(RecordStore::CompanionPath(customerTable()));
        WriteCustomerTable(customerTable(), count);
        auto &store = RecordStore::instance();
        store.OpenTable(customerTable());
        const platform::KeptPosition kept(customerTable());
        for (int i = 0; i < kProbes / 2; ++i) {
            store.GoTo(1 + int(qint64(count - 1) * i / (kProbes / 2 - 1)));
            names << store.ReadText(records::kName);
            codes << spaced(store.ReadText(records::kShortCode));
            names << QStringLiteral("无此客户%1").arg(i);
            codes << QStringLiteral("zz%1").arg(i);
        }
    }
    // Makes this folder the program's folder.
    void select() const { platform::SetRunDirectory(m_dir.path()); }
    QString dataFolder() const { return m_dir.path() + "/data/"; }
    QString customerTable() const { return dataFolder() + "khb.edb"; }

    QStringList names, codes;

private:
    static QString spaced(const QString &code) { return code.left(1) + " " + code.mid(1); } // typed with a space
    QTemporaryDir m_dir;
};

int FindNames(const ProgramFolder &folder)
{
    folder.select();
    int found = 0;
    for (const QString &name : folder.names)
        found += CustomerRecords::FindByName(name) > 0;
    return found;
}

int FindCodes(const ProgramFolder &folder)
{
    folder.select();
    int found = 0;
    for (const QString &code : folder.codes)
        found += CustomerRecords::FindByShortCode(code) > 0;
    return found;
}

ProgramFolder *g_small = nullptr, *g_huge = nullptr;

void BM_FindByName1M(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FindNames(*g_huge));
}
BENCHMARK(BM_FindByName1M)->Unit(benchmark::kMicrosecond);

void BM_FindByName1k(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FindNames(*g_small));
}
BENCHMARK(BM_FindByName1k)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto madeAt = std::chrono::steady_clock::now();
    ProgramFolder small(1000), huge(1000000);
    g_small = &small;
    g_huge = &huge;
    std::printf("tables made in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - madeAt).count());
    // The first find of a program start gives an older file its indexes.
    const double indexing = Seconds([&] { FindNames(huge); });
    std::printf("first find on 1,000,000 customers (builds the indexes): %.2f s\n", indexing);
    FindNames(small);
    for (const ProgramFolder *folder : {&small, &huge})
        if (FindNames(*folder) != kProbes / 2 || FindCodes(*folder) != kProbes / 2)
            die("a customer of the table was not found, or one not in it was");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> names[2], codes[2];
    for (int round = 0; round < 15; ++round) // the sizes take turns, so that both meet the same machine state
        for (int size = 0; size < 2; ++size) {
            const ProgramFolder &folder = size == 0 ? small : huge;
            names[size].push_back(ProcessorSeconds([&] { benchmark::DoNotOptimize(FindNames(folder)); }));
            codes[size].push_back(ProcessorSeconds([&] { benchmark::DoNotOptimize(FindCodes(folder)); }));
        }
    const auto report = [](const char *what, const std::vector<double> *times) {
        const double small = Median(times[0]) / kProbes, huge = Median(times[1]) / kProbes;
        std::printf("%s (median of %zu rounds of %d finds, processor time): 1,000 customers %.1f us, 1,000,000 "
                    "%.1f us a find; ratio %.2f (target at most 1.5)\n",
                    what, times[0].size(), kProbes, small * 1e6, huge * 1e6, huge / small);
    };
    report("find by name", names);
    report("find by short code", codes);
    RecordStore::instance().CloseAllTables();
    platform::SetRunDirectory({});
    return 0;
}
