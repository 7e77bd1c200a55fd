/*
 * Keeps the names of the regions an import is making in a JSON array file in the data folder.
 * RunImport calls begin before the first region is made and end when it is done; SettleAtStart
 * deletes the listed regions that hold no customer, then the file.
 */
#include "records/exchange/ImportJournal.h"

#include "platform/system/ProgramServices.h"
#include "records/model/CustomerRecords.h"
#include "regions/RegionEditing.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace records {
namespace {

QString JournalPath(const QString &dataFolder)
{
    // The name is appended directly to the folder text.
    return dataFolder + QStringLiteral(".import-journal");
}

bool HasCustomers(const QString &region)
{
    bool found = false;
    // Spaces are removed from the name before its customers are looked up; finding any one
    // customer is enough.
    CustomerRecords::ForEachInRegionAfter(QString(region).remove(QLatin1Char(' ')), 0, 1,
                                          [&](const NamedCustomer &) { found = true; });
    return found;
}

} // namespace

ImportJournal::ImportJournal(const QString &dataFolder) : m_path(JournalPath(dataFolder)) {}

// The journal's new name reaches the disk only with its folder.
bool ImportJournal::begin(const QStringList &regions)
{
    // Both the file and its folder are put on disk; false when either step fails, and then no
    // region is made.
    return platform::WriteWholeFile(
               m_path, QJsonDocument(QJsonArray::fromStringList(regions)).toJson(QJsonDocument::Compact)) &&
           platform::SyncFolder(QFileInfo(m_path).absolutePath());
}

void ImportJournal::end()
{
    QFile::remove(m_path);
}

void ImportJournal::SettleAtStart(const QString &dataFolder)
{
    QFile file(JournalPath(dataFolder));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument journal = QJsonDocument::fromJson(file.readAll());
    if (!journal.isArray())
        return;
    for (const QJsonValue &name : journal.array()) {
        const QString region = name.toString();
        // A region that has customers by now is kept.
        if (!region.isEmpty() && !HasCustomers(region) && regions::FindRegion(region) > 0)
            regions::DeleteCurrentRegion();
    }
    // The journal is removed even when some regions were kept.
    ImportJournal(dataFolder).end();
}

} // namespace records
