// An import in a process of its own, for the tests that kill it.
//   ImportHelper <program folder> <file> [rows]
// Imports the whole file into the program folder's data, creating the regions it names; prints "ready" before it
// begins. With a number of rows it kills itself (SIGKILL) once the import has read that many rows of the file.
#include "platform/system/ProgramServices.h"
#include "records/exchange/CustomerImport.h"
#include "records/exchange/ImportTestSupport.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    platform::SetRunDirectory(args[1]);
    const int killAfter = args.value(3).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    int read = 0;
    const records::ImportOutcome outcome = ImportWholeFile(args[2], false, [&](double) {
        read += 256;
        if (killAfter > 0 && read >= killAfter)
            std::raise(SIGKILL);
        return true;
    });
    return outcome.error.isEmpty() && !outcome.cancelled ? 0 : 1;
}
