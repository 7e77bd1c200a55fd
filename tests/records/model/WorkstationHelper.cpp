// One workstation of the many-workstation test: over the office database that argument 1 names, with the customer
// table under the server name of argument 2, it changes customers again and again as a clerk does: reads one
// (through CustomerRecords, as the panel loads it), waits a moment, writes its own address over it. Every attempt
// is told on standard output as "<id> <outcome> <address> <version after the write>".
// Arguments: conninfo, server table name, workstation number, rounds.
#include "platform/system/ProgramServices.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

using records::CustomerRecords;
using records::WriteOutcome;

namespace {

const char *Word(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Written:
        return "written";
    case WriteOutcome::Changed:
        return "changed";
    case WriteOutcome::Deleted:
        return "deleted";
    case WriteOutcome::NotLoaded:
        break;
    }
    return "not-loaded";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QTemporaryDir folder;
    platform::SetRunDirectory(folder.path());
    QDir().mkpath(folder.path() + "/data");
    platform::RecordStore::instance().UseServerTables(args[1], {{QDir::cleanPath(records::TablePath()), args[2]}});
    const int workstation = args[3].toInt(), rounds = args[4].toInt();
    QTextStream out(stdout);
    for (int round = 0; round < rounds; ++round) {
        CustomerRecords::CatchUp();
        const int count = CustomerRecords::Count();
        const records::CustomerId id = CustomerRecords::IdAt(1 + (workstation + round) % count);
        records::LoadedCustomer loaded;
        platform::RecordValues values = CustomerRecords::Read(id, &loaded);
        QThread::usleep(QRandomGenerator::global()->bounded(3000));
        const QString address = QStringLiteral("w%1-r%2").arg(workstation).arg(round);
        values[1] = address;
        const WriteOutcome outcome = CustomerRecords::Change(loaded, values);
        out << id << ' ' << Word(outcome) << ' ' << address << ' ' << loaded.version << '\n';
        out.flush();
    }
    return 0;
}
