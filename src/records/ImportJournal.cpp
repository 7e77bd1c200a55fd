/*
 * Keeps a journal of region names beside the data folder while an import runs, so that a run cut
 * short is settled at the next start: begin writes the names as a compact JSON array and syncs the
 * folder, end deletes the journal, and SettleAtStart deletes each listed region that still has no
 * customers and then the journal.
 */
#include "records/ImportJournal.h"

#include "records/CustomerRecords.h"
#include "regions/RegionEditing.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace records {
namespace {

// The suffix is appended to the folder path itself, so "/x/data" gives "/x/data.import-journal", a
// sibling of the folder.
QString JournalPath(const QString &dataFolder) { return dataFolder + QStringLiteral(".import-journal"); }

// The journal's new name reaches the disk only with its folder.
bool SyncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail unless the path is a folder; any failure to open or fsync
    // returns false.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

bool HasCustomers(const QString &region)
{
    bool found = false;
    CustomerRecords::ForEachInRegionAfter(QString(region).remove(QLatin1Char(' ')), 0, 1,
                                          [&](const NamedCustomer &) { found = true; });
    return found;
}

} // namespace

ImportJournal::ImportJournal(const QString &dataFolder) : m_path(JournalPath(dataFolder)) {}

bool ImportJournal::begin(const QStringList &regions)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonArray::fromStringList(regions)).toJson(QJsonDocument::Compact));
    return file.commit() && SyncFolder(QFileInfo(m_path).absolutePath());
}

void ImportJournal::end() { QFile::remove(m_path); }

void ImportJournal::SettleAtStart(const QString &dataFolder)
{
    QFile file(JournalPath(dataFolder));
    // A journal that cannot be opened, or below that is not a JSON array, stays in place and
    // nothing is deleted.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument journal = QJsonDocument::fromJson(file.readAll());
    if (!journal.isArray())
        return;
    for (const QJsonValue &name : journal.array()) {
        const QString region = name.toString();
        // Empty names are skipped, a region is looked up only once it has no customers, and only a
        // found one is deleted.
        if (!region.isEmpty() && !HasCustomers(region) && regions::FindRegion(region) > 0)
            regions::DeleteCurrentRegion();
    }
    ImportJournal(dataFolder).end();
}

} // namespace records
