/*
 * Implements the user-table routines on the shared RecordStore. Each routine creates a
 * UserTableVisit first, which opens and selects the user table and remembers the previous table
 * and the record pointer. The visit's destructor restores them on every exit, including when the
 * store raises an error. Records are numbered from 1 and fields are read by the kName and
 * kPassword positions. UserTableHold counts holders in two file-level globals shared by every
 * window.
 */
#include "users/UserRecords.h"

#include "platform/store/api/RecordStore.h"
#include "users/UserTable.h"

using platform::RecordStore;

namespace users {
namespace {

// Makes the user table current for one routine and puts back the current table and the user table's record
// pointer afterwards.
class UserTableVisit {
public:
    // The previous table is read before OpenTable and SelectTable change which table is current.
    UserTableVisit() : m_previousTable(store().CurrentTable())
    {
        store().OpenTable(TablePath());
        store().SelectTable(TablePath());
        m_pointer = store().RecordNumber();
    }

    ~UserTableVisit()
    {
        // Catching here keeps the destructor from throwing; a throw during stack unwinding would
        // end the program through std::terminate.
        try {
            // Both restores check IsOpen first, so a table closed meanwhile is skipped instead of
            // selected.
            if (store().IsOpen(TablePath())) {
                store().SelectTable(TablePath());
                store().GoTo(m_pointer);
            }
            if (!m_previousTable.isEmpty() && store().IsOpen(m_previousTable))
                store().SelectTable(m_previousTable);
        } catch (const platform::PlatformError &) {
            // Putting the pointer back is a courtesy; the routine's own error has already been raised.
        }
    }

    static RecordStore &store() { return RecordStore::instance(); }

private:
    QString m_previousTable;
    int m_pointer = 0;
};

WriteOutcome outcomeOf(platform::WriteOutcome written)
{
    return platform::OutcomeAs<WriteOutcome>(written);
}

int g_holds = 0;
// The first hold records whether the table was already open; only then does the last release know
// whether to close it.
bool g_holdOpenedTable = false;

} // namespace

QStringList UserNames()
{
    UserTableVisit visit;
    auto &store = UserTableVisit::store();
    QStringList names;
    // Records run from 1 to RecordCount inclusive.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        names << store.ReadText(kName);
    }
    return names;
}

int FindUser(const QString &typedName)
{
    UserTableVisit visit;
    auto &store = UserTableVisit::store();
    const QString wanted = NameKey(typedName);
    if (wanted.isEmpty())
        return 0; // no name names nobody, also a user named by spaces before such names were refused
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        if (NameKey(store.ReadText(kName)) == wanted)
            return n;
    }
    return 0;
}

QString UserNameAt(int record)
{
    UserTableVisit visit;
    UserTableVisit::store().GoTo(record);
    return UserTableVisit::store().ReadText(kName);
}

bool UserPasswordMatches(int record, const QString &typedPassword)
{
    UserTableVisit visit;
    UserTableVisit::store().GoTo(record);
    return PasswordMatches(typedPassword, UserTableVisit::store().ReadText(kPassword));
}

void AppendUser(const QString &name, const QString &password)
{
    // The hash is computed before the visit, so the table is touched only for the append itself.
    const QString stored = StoredPassword(password);
    UserTableVisit visit;
    UserTableVisit::store().AddRecord({name, stored});
}

void CatchUpUsers()
{
    UserTableVisit visit;
    UserTableVisit::store().RefreshTable();
}

QStringList KeepNamesUnique()
{
    UserTableVisit visit;
    return UserTableVisit::store().KeepUnique(TablePath(), kName, platform::UniqueKey::WithoutSpaces);
}

QList<ListedUser> ListUsers()
{
    // The catch-up runs under its own visit before this one, so the record count below already
    // includes other workstations' changes.
    CatchUpUsers(); // users other workstations added or deleted since
    UserTableVisit visit;
    QList<ListedUser> listed;
    for (int n = 1; n <= UserTableVisit::store().RecordCount(); ++n) {
        platform::RecordValues values;
        const LoadedUser loaded = platform::LoadRecordAt(TablePath(), n, &values);
        // RecordValues is indexed from 0 while field numbers start at 1, hence kName - 1.
        listed.append({values.value(kName - 1).toString(), loaded});
    }
    return listed;
}

WriteOutcome RewriteLoadedUser(LoadedUser &loaded, const QString &oldPassword, const QString &name,
                               const QString &newPassword)
{
    const QString stored = StoredPassword(newPassword);
    UserTableVisit visit;
    auto &store = UserTableVisit::store();
    // Staleness is checked before the password, so a user deleted elsewhere reports Deleted rather
    // than Refused.
    if (const WriteOutcome found = outcomeOf(platform::CompareWithStored(TablePath(), loaded));
        found != WriteOutcome::Written)
        return found;
    // The record is found by id rather than by position, since other records may have been added
    // or deleted since the list was read.
    store.GoTo(store.RecordNumberOf(loaded.id));
    if (!PasswordMatches(oldPassword, store.ReadText(kPassword)))
        return WriteOutcome::Refused;
    return outcomeOf(platform::ModifyLoaded(TablePath(), loaded, {name, stored}));
}

WriteOutcome DeleteLoadedUser(const LoadedUser &loaded)
{
    UserTableVisit visit;
    return outcomeOf(platform::DeleteLoaded(TablePath(), loaded));
}

UserTableHold::UserTableHold()
{
    auto &store = RecordStore::instance();
    if (g_holds == 0) {
        g_holdOpenedTable = !store.IsOpen(TablePath());
        store.OpenTable(TablePath());
    }
    ++g_holds;
}

UserTableHold::~UserTableHold()
{
    // With two windows open the count goes 1 → 2 → 1 → 0, and the table closes only at 0.
    if (--g_holds == 0 && g_holdOpenedTable)
        RecordStore::instance().CloseTable(TablePath());
}

} // namespace users
