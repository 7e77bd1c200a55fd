// Runs the swap of a restore over and over until it is killed: the data folder takes the files of the first
// set, then of the second, and so on, each time through the journalled swap a restore uses.
//   RestoreSwapHelper <data folder> <set folder> <set folder>
// Prints "ready" before the first swap and "swapped" after each complete one.
#include "maintenance/FileSteps.h"
#include "maintenance/RestoreSwap.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString data = args[1];
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        const QDir set(args[2 + round % 2]);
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
