// A second process for the platform tests:
//   hold <name> <program folder>
//                  takes the single-instance marker, prints "held" or "refused", then waits to be killed
//   write <table>  adds one record to the table, prints "committed" once the call has returned, then waits
#include "platform/store/RecordStore.h"
#include "platform/system/SingleInstance.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    std::unique_ptr<platform::SingleInstance> guard;
    if (args[1] == "hold") {
        guard = std::make_unique<platform::SingleInstance>(args[2], args.value(3));
        std::puts(guard->acquire() ? "held" : "refused");
    } else if (args[1] == "write") {
        auto &store = platform::RecordStore::instance();
        store.OpenTable(args[2]);
        store.SelectTable(args[2]);
        store.AddRecord({QStringLiteral("写入后被杀"), QString(), QByteArray("photo")});
        std::puts("committed");
    }
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
