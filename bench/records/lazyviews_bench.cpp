// The customer views over a large customer table against the same views over a small one, each table in ten
// regions of equal size with the customers of a region spread over the whole table:
//  - the page "图标显示" until its first screen is drawn, 1,000,000 customers against 1,000;
//  - scrolling that list to its last customer, 1,000,000 against 1,000;
//  - opening a region item until its first batch of customers is drawn, 100,000 customers in it (of 1,000,000)
//    against 1,000 (of 10,000).
// The work before a person sees anything must not grow with the table: each ratio should be at most 1.5.
// The same three again in office mode, the tables of the three sizes on a throwaway PostgreSQL server.
// Then the resident memory of a program that showed every page of the main window once over 1,000,000 customers
// (measured in a process of its own): at most 150 MB.
// The tables are written once into a folder kept between runs ($TALLYFERN_BENCH_DIR, or one in the temporary
// folder), straight into SQLite; the server's tables are written through the record store at every run.
#include "BenchTiming.h"
#include "RegionCustomers.h"
#include "app/MainWindow.h"
#include "app/TabControl.h"
#include "dataset/DataFolderSetup.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "records/model/CustomerTable.h"
#include "records/views/CustomerList.h"
#include "records/views/RegionTree.h"
#include "regions/RegionTable.h"
#include "support/PostgresCluster.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

using bench::BestSeconds;
using bench::Check;
using bench::RegionName;
using bench::Seconds;

namespace {

constexpr int kRegions = 10;

// A program folder whose data folder holds `count` customers in ten first-level regions; made on the first run.
QString ProgramFolderWith(int count)
{
    const QString base = qEnvironmentVariable("TALLYFERN_BENCH_DIR", QDir::tempPath() + "/tallyfern-lazyviews-bench");
    const QString run = QStringLiteral("%1/%2/").arg(base).arg(count);
    platform::SetRunDirectory(run);
    if (QFile::exists(run + "complete"))
        return run;
    QDir(run).removeRecursively();
    QDir().mkpath(run);
    dataset::EnsureDataFolder(platform::DataFolder());
    auto &store = platform::RecordStore::instance();
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (int i = 0; i < kRegions; ++i)
        store.AddRecord({RegionName(i), QString(), QStringLiteral("一级子项"), QString()});
    store.CloseTable(regions::TablePath());
    std::fprintf(stderr, "writing %d customers into %s\n", count, qPrintable(run));
    bench::WriteRegionCustomers(records::TablePath(), count, kRegions);
    QFile complete(run + "complete");
    complete.open(QIODevice::WriteOnly);
    return run;
}

// The views of one program folder, each in a window of its size on the main window.
struct Views {
    QString run;
    CustomerList list;
    RegionTree tree;

    explicit Views(const QString &folder) : run(folder)
    {
        list.resize(609, 392);
        tree.resize(185, 484);
        list.show();
        tree.show();
        select();
        list.refill(); // opens the tables once, as the program does at its start
        QApplication::processEvents();
    }
    void select() const { platform::SetRunDirectory(run); }

    void drawn(QAbstractScrollArea &view)
    {
        QApplication::processEvents();
        view.viewport()->repaint();
    }
    void leaveList()
    {
        list.scrollToTop();
        drawn(list);
    }
    void showList()
    {
        select();
        list.refill();
        drawn(list);
    }
    void scrollToLast()
    {
        list.scrollTo(list.model()->index(list.model()->rowCount() - 1, 0));
        drawn(list);
    }
    QTreeWidgetItem *regionItem() const { return tree.topLevelItem(3); }
    void resetTree()
    {
        select();
        tree.clear();
        for (int i = 0; i < kRegions; ++i)
            tree.addRoot(RegionName(i));
        drawn(tree);
    }
    void expandRegion()
    {
        tree.expandItem(regionItem());
        drawn(tree);
    }
};

// Both sizes measured in turns, so that both meet the same machine state.
void PrintRatio(const QString &what, Views &large, Views &small, const std::function<void(Views &)> &prepare,
                const std::function<void(Views &)> &operation, const std::function<bool(Views &)> &done)
{
    double big = 1e9, little = 1e9;
    for (int i = 0; i < 5; ++i) {
        little = std::min(little, BestSeconds([&] { prepare(small); }, [&] { operation(small); }, 3));
        big = std::min(big, BestSeconds([&] { prepare(large); }, [&] { operation(large); }, 3));
    }
    const bool complete = done(large) && done(small);
    std::printf("%s: %.2f ms against %.2f ms, ratio %.2f (target at most 1.5)%s\n", qPrintable(what), big * 1e3,
                little * 1e3, big / little, complete ? "" : " -- NOT DONE");
}

double ResidentMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// The main window over the million customers, every page of it shown once and a region item of the tree opened;
// prints the resident memory then.
int ShowEveryPage()
{
    ProgramFolderWith(1000000);
    auto *window = new MainWindow;
    window->show();
    QApplication::processEvents();
    auto *pages = window->findChild<TabControl *>("选择夹1");
    for (int page = 0; pages && page < 3; ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
    }
    if (auto *tree = window->findChild<RegionTree *>(); tree && tree->topLevelItemCount() > 0) {
        tree->expandItem(tree->topLevelItem(0));
        QApplication::processEvents();
    }
    std::printf("%.1f\n", ResidentMegabytes());
    delete window;
    return pages ? 0 : 1;
}

void PrintMemory(const char *program)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program), {"memory"});
    child.waitForFinished(-1);
    const double megabytes = child.readAllStandardOutput().trimmed().toDouble();
    std::printf("Resident memory after showing every page with 1000000 customers: %.1f MB (target at most 150)%s\n",
                megabytes, child.exitCode() == 0 && megabytes > 0 ? "" : " -- NOT DONE");
}

void PrintViewRatios(const QString &mode, Views &thousand, Views &tenThousand, Views &million)
{
    PrintRatio(
        mode + "Page 图标显示 until its first screen is drawn, 1000000 customers against 1000", million, thousand,
        [](Views &v) { v.leaveList(); }, [](Views &v) { v.showList(); },
        [](Views &v) { return v.list.indexAt(QPoint(5, 5)).isValid(); });
    PrintRatio(
        mode + "Scrolling the list to its last customer, 1000000 against 1000", million, thousand,
        [](Views &v) { v.leaveList(); }, [](Views &v) { v.scrollToLast(); },
        [](Views &v) {
            const QModelIndex last = v.list.model()->index(v.list.model()->rowCount() - 1, 0);
            return v.list.viewport()->rect().intersects(v.list.visualRect(last)) && !last.data().toString().isEmpty();
        });
    PrintRatio(
        mode + "Opening a region item until its first batch is drawn, 100000 customers in it against 1000", million,
        tenThousand, [](Views &v) { v.resetTree(); }, [](Views &v) { v.expandRegion(); },
        [](Views &v) { return v.regionItem()->childCount() == RegionTree::kBatchSize; });
}

// A program folder whose customer and region tables are on the server, under names of their own.
QString OfficeFolder(int count)
{
    const QString run = QStringLiteral("%1/office-%2/").arg(QDir::tempPath()).arg(count);
    QDir(run).removeRecursively();
    QDir().mkpath(run + "data");
    return run;
}

void FillOnServer(const QString &run, int count)
{
    platform::SetRunDirectory(run);
    auto &store = platform::RecordStore::instance();
    platform::RecordStore::CreateTable(regions::TablePath(), regions::TableFields());
    platform::RecordStore::CreateTable(records::TablePath(), records::TableFields());
    store.OpenTable(regions::TablePath());
    store.SelectTable(regions::TablePath());
    for (int i = 0; i < kRegions; ++i)
        store.AddRecord({RegionName(i), QString(), QStringLiteral("一级子项"), QString()});
    store.OpenTable(records::TablePath());
    store.SelectTable(records::TablePath());
    int i = 0;
    store.AddRecords([&](platform::RecordValues &values) {
        if (i == count)
            return false;
        values.clear();
        for (const QString &text : bench::RegionCustomer(i++, kRegions))
            values << text;
        values << QByteArray();
        return true;
    });
}

void PrintOfficeRatios()
{
    PostgresCluster cluster;
    if (!cluster.error().isEmpty()) {
        std::printf("office mode: no throwaway server -- NOT DONE\n%s\n", qPrintable(cluster.error()));
        return;
    }
    const int sizes[] = {1000, 10000, 1000000};
    std::map<QString, QString> serverNames;
    QStringList runs;
    for (int count : sizes) {
        runs << OfficeFolder(count);
        serverNames[runs.last() + "data/khb.edb"] = QStringLiteral("khb_%1").arg(count);
        serverNames[runs.last() + "data/qyb.edb"] = QStringLiteral("qyb_%1").arg(count);
    }
    auto &store = platform::RecordStore::instance();
    store.UseServerTables(cluster.conninfo(), serverNames);
    for (int n = 0; n < 3; ++n) {
        std::fprintf(stderr, "writing %d customers onto the server\n", sizes[n]);
        FillOnServer(runs[n], sizes[n]);
    }
    {
        Views thousand(runs[0]);
        Views tenThousand(runs[1]);
        Views million(runs[2]);
        PrintViewRatios(QStringLiteral("Office mode: "), thousand, tenThousand, million);
    }
    store.CloseAllTables();
    store.UseServerTables({}, {});
    for (const QString &run : runs)
        QDir(run).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "memory")
        return ShowEveryPage();
    {
        Views thousand(ProgramFolderWith(1000));
        Views tenThousand(ProgramFolderWith(10000));
        Views million(ProgramFolderWith(1000000));
        PrintViewRatios({}, thousand, tenThousand, million);
    }
    platform::RecordStore::instance().CloseAllTables();
    PrintOfficeRatios();
    platform::SetRunDirectory({});
    PrintMemory(argv[0]);
    return 0;
}
