/*
 * Gives a test a second writer to one table. On the server this is a RecordStore of its own over
 * the same server tables, and on table files it is the program's own store. Every read and write
 * goes through onFreshTable. That opens and selects the table, refreshes it so writes made
 * elsewhere show, runs the action, and then puts back the record pointer and the program's current
 * table.
 */
#include "support/OtherWorkstation.h"

#include <QDir>

using platform::RecordStore;
using platform::RecordValues;

OtherWorkstation::OtherWorkstation(StoreBackend &backend, const QString &path,
                                   const std::vector<platform::FieldDef> &fields)
    : m_backend(backend), m_path(path)
{
    // On table files nothing is set up, and store() then returns the program's singleton.
    if (!backend.onServer())
        return;
    backend.place(RecordStore::instance(), path);
    RecordStore::CreateTable(path, fields);
    m_own = std::make_unique<RecordStore>();
    m_own->UseServerTables(backend.cluster().conninfo(), {{QDir::cleanPath(path), backend.serverName(path)}});
}

RecordStore &OtherWorkstation::store()
{
    return m_own ? *m_own : RecordStore::instance();
}

// The other workstation's reads and writes leave the program's current table and the record pointer of the
// shared table where they were: on table files they are the program's own.
void OtherWorkstation::onFreshTable(const std::function<void()> &act)
{
    RecordStore &other = store();
    const QString current = RecordStore::instance().CurrentTable();
    other.OpenTable(m_path);
    other.SelectTable(m_path);
    const int pointer = other.RecordNumber();
    other.RefreshTable();
    act();
    // After a delete the table may be shorter. The saved pointer is capped one past the last
    // record: pointer 5 in a table now of 3 records goes to 4.
    other.GoTo(std::min(pointer, other.RecordCount() + 1));
    // An empty name means no table was current, so none is reselected.
    if (!current.isEmpty())
        RecordStore::instance().SelectTable(current);
}

QList<RecordValues> OtherWorkstation::records()
{
    QList<RecordValues> all;
    onFreshTable([&] {
        for (int n = 1; n <= store().RecordCount(); ++n) {
            store().GoTo(n);
            RecordValues values;
            for (int field = 1; field <= store().FieldCount(); ++field)
                values << store().ReadField(field);
            all << values;
        }
    });
    return all;
}

void OtherWorkstation::add(const RecordValues &values)
{
    onFreshTable([&] { store().AddRecord(values); });
}

void OtherWorkstation::write(int n, const RecordValues &values)
{
    onFreshTable([&] {
        store().GoTo(n);
        if (values.isEmpty()) {
            store().DeleteRecord();
            // The purge takes the record out, so every later record number drops by one, as the
            // tests' expected lists assume.
            store().PurgeDeleted();
        } else {
            store().ModifyRecord(values);
        }
    });
}
