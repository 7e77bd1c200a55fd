#pragma once
// Reading and writing the user table. Every routine opens the table first (harmless when it is open; another
// window may have closed it) and leaves the store's current table and the user table's record pointer where
// it found them.
//
// Names are found with every space removed from both sides (NameKey), and the first record that matches decides.
#include "platform/store/api/LoadedRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace users {

// Field 1 of every record, in record order.
QStringList UserNames();

// The number of the first record whose name matches the typed one, 0 when there is none.
int FindUser(const QString &typedName);

// The name of record n as stored.
QString UserNameAt(int record);

// Whether the typed password, spaces removed, is the one whose hash record n holds.
bool UserPasswordMatches(int record, const QString &typedPassword);

// Appends a user: the name as typed, the password as the hash of the password with its spaces removed.
void AppendUser(const QString &name, const QString &password);

// A user as a window that changes users loaded it (its id, values and version): a change or delete writes only
// while the stored user still holds them.
using LoadedUser = platform::LoadedRecord;
struct ListedUser {
    QString name;
    LoadedUser loaded;
};
// Every user in record order, as such a window keeps them, read anew (also those other workstations added).
QList<ListedUser> ListUsers();

enum class WriteOutcome {
    Written,
    Refused, // the old password is wrong (or the rules refused the change): nothing written
    Deleted, // the user is no longer stored (deleted in another window or on another workstation)
    Changed, // the stored user is no longer as loaded (changed in another window or on another workstation)
};

// Overwrites the loaded user with the name and the hash of the new password, when it is still stored as loaded
// and `oldPassword` is its password; otherwise writes nothing. When written, `loaded` holds the new values.
WriteOutcome RewriteLoadedUser(LoadedUser &loaded, const QString &oldPassword, const QString &name,
                               const QString &newPassword);
// Removes the loaded user for good when it is still stored as loaded.
WriteOutcome DeleteLoadedUser(const LoadedUser &loaded);

// Takes in the users as stored now: those other workstations added, changed or deleted.
void CatchUpUsers();

// Keeps user names unique in the store, compared as NameKey compares them (see RecordStore::KeepUnique): an add of
// a name stored meanwhile, by whatever workstation, raises DuplicateValueError. Returns the keys that several users
// of an older table already share (nothing is deleted).
QStringList KeepNamesUnique();

// Keeps the user table open while a window that works on it is open. Several windows may hold it at once: it
// closes when the last of them lets go, and only if a hold opened it.
class UserTableHold {
public:
    UserTableHold();
    ~UserTableHold();
    UserTableHold(const UserTableHold &) = delete;
    UserTableHold &operator=(const UserTableHold &) = delete;
};

} // namespace users
