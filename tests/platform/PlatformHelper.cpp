// A second process for the platform tests:
//   hold <name> <program folder>
//                  takes the single-instance marker, prints "held" or "refused", then waits to be killed
//   write <table>  adds one record to the table, prints "committed" once the call has returned, then waits
//   find <table> <field> <text>
//                  opens the table keeping an index on the field, prints the first record holding the text, ends
#include "platform/store/api/RecordStore.h"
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
    if (args[1] == "find" && args.size() == 5) {
        auto &store = platform::RecordStore::instance();
        try {
            store.OpenTable(args[2]);
            store.IndexFields(args[2], {args[3].toInt()});
            store.SelectTable(args[2]);
            std::printf("%d\n", store.FindByValue(args[3].toInt(), args[4]));
            return 0;
        } catch (const platform::PlatformError &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
    }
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
