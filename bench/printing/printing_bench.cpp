// Printing the customer list, measured in the same run:
//  (a) "普打印预览" of 100,000 customers up to its preview: the template loaded, the list filled into the main
//      report and its pages laid out, against the raw walk of the same table (GoTo and ReadField of the fourteen
//      text fields): ratio at most 2;
//  (b) laying out and drawing the first preview page of the prepared 100,000-customer list, against the same for
//      a list of 100 customers: ratio at most 2 (the first page must not cost more for a longer list);
//  and the memory the prepared 100,000-customer list holds and needed at its peak. The ratios compare the best of
//  interleaved rounds in processor time.
// The main report is the program's own (printing::MainReport); its preview goes to a print service that lays
// the pages out, or also draws the first one, as the preview dialog does when it opens.
#include "BenchCustomers.h"
#include "BenchTiming.h"
#include "dataset/DataFolderSetup.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPrinter.h"
#include "platform/system/ProgramServices.h"
#include "printing/MainReport.h"
#include "printing/PrintTemplates.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace bench;

namespace {

constexpr int kCustomers = 100000;
constexpr int kFewCustomers = 100;
constexpr double kScreenDotsPerMm = 96 / 25.4;

// What the preview dialog does when it opens: lays the pages out and draws the first one on screen.
int LayOutAndDrawFirstPage(const platform::ReportSheet &sheet, const platform::PrintOptions &options)
{
    const platform::ReportLayout layout(sheet, options);
    benchmark::DoNotOptimize(platform::RenderReportPage(sheet, layout, 0, kScreenDotsPerMm).bits());
    return layout.pageCount();
}

// Stands in for the preview dialog when the list is prepared: lays the pages out and keeps what it was shown.
class PreviewStandIn : public platform::PrintService {
public:
    const platform::ReportSheet *sheet = nullptr;
    platform::PrintOptions options;
    int pages = 0;
    void showPreview(const platform::ReportSheet &shown, const platform::PrintOptions &shownOptions,
                     const QString &) override
    {
        sheet = &shown;
        options = shownOptions;
        pages = platform::ReportLayout(shown, shownOptions).pageCount();
    }
    bool choosePrinter(QPrinter &) override { return false; }
};

PreviewStandIn &preview()
{
    static PreviewStandIn service;
    return service;
}

// A program folder of its own with the templates and a customer table of `customers`.
struct ProgramFolder {
    QTemporaryDir dir;
    explicit ProgramFolder(int customers)
    {
        QDir().mkpath(dir.filePath("data"));
        WriteCustomerTable(dir.filePath("data/khb.edb"), customers);
        dataset::InstallMissingTemplates(dir.filePath("data/"));
    }
    QString table() const { return dir.filePath("data/khb.edb"); }
};

struct Fixture {
    ProgramFolder many{kCustomers};
    ProgramFolder few{kFewCustomers};
    printing::MainReport manyReport, fewReport;
    const platform::ReportSheet *manySheet = nullptr, *fewSheet = nullptr; // as the main reports hold them
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void PrepareList(printing::MainReport &report, const ProgramFolder &folder)
{
    platform::SetRunDirectory(folder.dir.path());
    auto &store = RecordStore::instance();
    store.OpenTable(folder.table());
    store.SelectTable(folder.table());
    report.previewCustomerList({"甲乙商贸有限公司", "北京市海淀区", "010-62345678", "张三"});
}

qint64 RawWalk(const ProgramFolder &folder)
{
    auto &store = RecordStore::instance();
    store.OpenTable(folder.table());
    store.SelectTable(folder.table());
    qint64 chars = 0;
    const int count = store.RecordCount();
    for (int n = 1; n <= count; ++n) {
        store.GoTo(n);
        for (int field = 1; field <= 14; ++field)
            chars += store.ReadField(field).toString().size();
    }
    return chars;
}

void BM_PrepareList100000(benchmark::State &state)
{
    for (auto _ : state)
        PrepareList(fixture().manyReport, fixture().many);
    state.counters["pages"] = preview().pages;
}
BENCHMARK(BM_PrepareList100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawWalk100000(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RawWalk(fixture().many));
}
BENCHMARK(BM_RawWalk100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPage100000(benchmark::State &state)
{
    for (auto _ : state)
        LayOutAndDrawFirstPage(*fixture().manySheet, preview().options);
}
BENCHMARK(BM_FirstPage100000)->Unit(benchmark::kMillisecond);

void BM_FirstPage100(benchmark::State &state)
{
    for (auto _ : state)
        LayOutAndDrawFirstPage(*fixture().fewSheet, preview().options);
}
BENCHMARK(BM_FirstPage100)->Unit(benchmark::kMillisecond);

double FirstPage(const platform::ReportSheet *sheet)
{
    return ProcessorSeconds([sheet] { LayOutAndDrawFirstPage(*sheet, preview().options); });
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv); // fonts for drawing pages
    platform::SetPrintService(&preview());

    // Memory first, in a fresh report: what preparing needs at its peak and what the prepared list keeps.
    fixture();
    RawWalk(fixture().many); // the table's own cache is warm before the report is measured
    const long before = StatusKb("VmRSS");
    ResetPeak();
    PrepareList(fixture().manyReport, fixture().many);
    const long peak = StatusKb("VmHWM"), held = StatusKb("VmRSS");
    fixture().manySheet = preview().sheet;
    PrepareList(fixture().fewReport, fixture().few);
    fixture().fewSheet = preview().sheet;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double prepare = 1e9, walk = 1e9, firstMany = 1e9, firstFew = 1e9;
    for (int i = 0; i < 3; ++i) {
        walk = std::min(walk, ProcessorSeconds([] { benchmark::DoNotOptimize(RawWalk(fixture().many)); }));
        prepare = std::min(prepare, ProcessorSeconds([] { PrepareList(fixture().manyReport, fixture().many); }));
    }
    const int pages = preview().pages;
    for (int i = 0; i < 21; ++i) {
        firstMany = std::min(firstMany, FirstPage(fixture().manySheet));
        firstFew = std::min(firstFew, FirstPage(fixture().fewSheet));
    }
    std::printf("customer list of %d customers prepared and laid out (%d pages): %.1f ms, raw walk of the 14 text "
                "fields %.1f ms, ratio %.2f (target at most 2)\n",
                kCustomers, pages, prepare * 1e3, walk * 1e3, prepare / walk);
    std::printf("first preview page laid out and drawn: %d customers %.2f ms, %d customers %.2f ms, ratio %.2f "
                "(target at most 2)\n",
                kCustomers, firstMany * 1e3, kFewCustomers, firstFew * 1e3, firstMany / firstFew);
    std::printf("memory of the prepared %d-customer list: %.1f MB held, %.1f MB at the peak of preparing "
                "(resident memory above the %.1f MB before)\n",
                kCustomers, (held - before) / 1024.0, (peak - before) / 1024.0, before / 1024.0);
    RecordStore::instance().CloseAllTables();
    platform::SetPrintService(nullptr);
    return 0;
}
