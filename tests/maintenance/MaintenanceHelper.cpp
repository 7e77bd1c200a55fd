// What the maintenance tests need another process for.
//   MaintenanceHelper swap <data folder> <set folder> <set folder>
//     Runs the swap of a restore over and over until it is killed: the data folder takes the files of the first
//     set, then of the second, and so on, each time through the journalled swap a restore uses. Prints "ready"
//     before the first swap and "swapped" after each complete one.
//   MaintenanceHelper officerestore <program folder> <conninfo> <archive> <archive>
//     In office mode on that database, restores the two archives in turn until it is killed. Prints "ready" before
//     the first restore.
//   MaintenanceHelper remove <path> <user id>
//     Removes the path with everything in it as that user (the tests run as root, for whom permissions do not
//     count); exits with 0 when nothing is left.
#include "dataset/DataSet.h"
#include "maintenance/DataRestore.h"
#include "maintenance/FileSteps.h"
#include "maintenance/OfficeDataSet.h"
#include "maintenance/RestoreSwap.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

int swapForever(const QString &data, const QStringList &sets)
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        const QDir set(sets[round % 2]);
        maintenance::RestoreSwap swap(data);
        if (!swap.makeWorkFolders().isEmpty())
            return 1;
        const QStringList names = set.entryList(QDir::Files);
        for (const QString &name : names)
            if (!maintenance::CopyFile(set.filePath(name), swap.incoming(name), false))
                return 1;
        if (!maintenance::SyncFolder(swap.newFolder()) || !swap.swapIn(names).isEmpty())
            return 1;
        swap.finish();
        std::printf("swapped\n");
        std::fflush(stdout);
    }
}

int restoreForever(const QString &program, const QString &conninfo, const QStringList &archives)
{
    platform::SetRunDirectory(program);
    const QString data = platform::DataFolder();
    std::map<QString, QString> names;
    for (const dataset::DataTable &table : dataset::DataTables())
        names[data + table.file] = table.serverName;
    platform::RecordStore::instance().UseServerTables(conninfo, names);
    // A kill in the middle of the local files' swap leaves its journal, which the next start settles.
    if (maintenance::SettleInterruptedRestore(data) == maintenance::InterruptedRestore::Unsettled)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round)
        if (!maintenance::DataRestore(program, data).run(archives[round % 2], [](int) {}).isEmpty())
            return 1;
}

int removeAs(const QString &path, uid_t user)
{
    if (::getuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
        return 2;
    return maintenance::RemoveTree(path) && !QFileInfo::exists(path) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "swap")
        return swapForever(args[2], {args[3], args[4]});
    if (args.size() == 6 && args[1] == "officerestore")
        return restoreForever(args[2], args[3], {args[4], args[5]});
    if (args.size() == 4 && args[1] == "remove")
        return removeAs(args[2], args[3].toUInt());
    return 2;
}
