// MakeShortCode over 10,000 company names against only converting the same names to GB18030, the conversion
// every short code starts with. Prints the ratio of the two; the short code should cost at most three times
// the conversion.
#include "BenchTiming.h"
#include "platform/text/GbkText.h"
#include "platform/text/ShortCode.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

using bench::Seconds;

namespace {

// Deterministic names of the usual shape: [city][word][trade][form], e.g. 杭州华信科技有限公司.
QStringList CompanyNames(int count)
{
    const QStringList cities = QString("北京 上海 广州 深圳 杭州 南京 武汉 成都 重庆 天津 西安 长沙 郑州 济南 青岛 "
                                       "厦门 福州 合肥 昆明 南宁 沈阳 长春 哈尔滨 石家庄 太原 银川 兰州 乌鲁木齐 "
                                       "苏州 无锡 宁波 温州 东莞 佛山 珠海 大连")
                                   .split(' ');
    const QStringList words = QString("华信 宏达 金鑫 永盛 恒通 新世纪 东方 长城 天成 瑞丰 鼎盛 聚源 中兴 "
                                      "汇丰 博远 安泰 明珠 华夏 银河 兴业 海天 正大 万家 行远")
                                  .split(' ');
    const QStringList trades = QString("科技 贸易 实业 电子 机械 建材 服装 食品 物流 化工 印务 医药 软件 "
                                       "装饰 五金 农业 文化传媒 电器 塑料 汽车配件")
                                   .split(' ');
    const QStringList forms = QString("有限公司 有限责任公司 股份有限公司 商行 经营部 厂 集团有限公司").split(' ');
    QStringList names;
    names.reserve(count);
    quint32 seed = 20240601;
    const auto pick = [&seed](const QStringList &list) -> const QString & {
        seed = seed * 1664525u + 1013904223u; // a fixed linear congruential sequence
        return list.at(int((seed >> 8) % quint32(list.size())));
    };
    for (int i = 0; i < count; ++i) {
        QString name = pick(cities) + pick(words) + pick(trades) + pick(forms);
        if (i % 10 == 0)
            name.insert(0, QString("A%1").arg(i % 7)); // a few names begin with Latin letters or digits
        names.append(name);
    }
    return names;
}

const QStringList &Names()
{
    static const QStringList names = CompanyNames(10000);
    return names;
}

void BM_ConvertToGb18030(benchmark::State &state)
{
    for (auto _ : state)
        for (const QString &name : Names())
            benchmark::DoNotOptimize(platform::ToGbk(name));
}
BENCHMARK(BM_ConvertToGb18030)->Unit(benchmark::kMillisecond);

void BM_MakeShortCode(benchmark::State &state)
{
    for (auto _ : state)
        for (const QString &name : Names())
            benchmark::DoNotOptimize(platform::MakeShortCode(name));
}
BENCHMARK(BM_MakeShortCode)->Unit(benchmark::kMillisecond);

// Best of several rounds of each, interleaved, so that both meet the same machine state.
double BestSeconds(void (*round)(), int rounds)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        best = std::min(best, Seconds(round));
    }
    return best;
}

void ConvertRound()
{
    for (const QString &name : Names())
        benchmark::DoNotOptimize(platform::ToGbk(name));
}

void ShortCodeRound()
{
    for (const QString &name : Names())
        benchmark::DoNotOptimize(platform::MakeShortCode(name));
}

} // namespace

int main(int argc, char **argv)
{
    platform::MakeShortCode(QString("预热")); // loads the pinyin table outside the timings
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double convert = 1e9, shortCode = 1e9;
    for (int i = 0; i < 5; ++i) {
        convert = std::min(convert, BestSeconds(ConvertRound, 3));
        shortCode = std::min(shortCode, BestSeconds(ShortCodeRound, 3));
    }
    std::printf("10000 names: GB18030 conversion %.2f ms, MakeShortCode %.2f ms, ratio %.2f (target at most 3)\n",
                convert * 1e3, shortCode * 1e3, shortCode / convert);
    return 0;
}
