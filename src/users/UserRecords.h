#pragma once
// Reading and writing the user table. Every routine opens the table first (harmless when it is open; another
// window may have closed it) and leaves the store's current table and the user table's record pointer where
// it found them.
//
// Names are found with every space removed from both sides (NameKey), and the first record that matches decides.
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

// Overwrites record n with the name and the hash of the new password.
void RewriteUser(int record, const QString &name, const QString &newPassword);

// Removes record n for good.
void DeleteUser(int record);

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
