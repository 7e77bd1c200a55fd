/*
 * Watch creates the watcher only when a server connection string exists and ServerChanges can be
 * built without a PlatformError. Notices of changed rows are sorted by table into m_pending. The
 * first notice starts a single-shot timer, and later ones are merged into the same set. When the
 * timer fires, deliver hands the whole set to the reload function and starts afresh.
 */
#include "app/OfficeChanges.h"

#include "dataset/DataSet.h"
#include "platform/store/api/RecordStore.h"

namespace {

// Notices arriving within this time of the first one are delivered together.
constexpr int kGatheringMilliseconds = 150;

} // namespace

OfficeChanges *OfficeChanges::Watch(QObject *parent, Reload reload)
{
    const QString conninfo = platform::RecordStore::instance().ServerConninfo();
    if (conninfo.isEmpty())
        return nullptr;
    try {
        return new OfficeChanges(conninfo, parent, std::move(reload));
    } catch (const platform::PlatformError &) {
        return nullptr;
    }
}

OfficeChanges::OfficeChanges(const QString &conninfo, QObject *parent, Reload reload)
    : QObject(parent), m_changes(conninfo), m_reload(std::move(reload))
{
    m_gathering.setSingleShot(true);
    m_gathering.setInterval(kGatheringMilliseconds);
    connect(&m_gathering, &QTimer::timeout, this, &OfficeChanges::deliver);
    connect(&m_changes, &platform::ServerChanges::changed, this,
            [this](const QString &table, const QString &, qint64 id) { note(table, id); });
    connect(&m_changes, &platform::ServerChanges::changesMissed, this, &OfficeChanges::noteEverything);
}

// A change notice of a table of the data set: what the views must take in.
void OfficeChanges::note(const QString &table, qint64 id)
{
    if (table == dataset::CustomerTable().serverName) {
        m_pending.customers = true;
        m_pending.customerIds.insert(id);
        m_pending.everything = m_pending.everything || id == 0; // "truncate 0": the table was cleared
    } else if (table == dataset::RegionTable().serverName)
        m_pending.regions = true;
    else if (table == dataset::UserTable().serverName)
        m_pending.users = true;
    else
        return;
    // An active timer is not restarted, so a steady stream of notices is still delivered every 150
    // ms rather than being put off indefinitely.
    if (!m_gathering.isActive())
        m_gathering.start();
}

void OfficeChanges::noteEverything()
{
    // Sets customers, regions and users, clears the id set and sets everything. Here start
    // restarts a running timer.
    m_pending = {true, true, true, {}, true};
    m_gathering.start();
}

void OfficeChanges::deliver()
{
    // The set is cleared before the call, so anything noted while the reload runs goes into a new
    // set.
    const ChangedTables changed = m_pending;
    m_pending = {};
    m_reload(changed);
}
