#pragma once
// The rules of the user table without a window: adding a user, changing a password, and checking a typed
// name and password with a count of wrong passwords. Names and passwords compare with every space removed; a
// name or a password that is nothing but spaces is empty.
#include "users/UserRecords.h"

#include <QString>

namespace users {

enum class AddOutcome {
    Added,
    Incomplete, // an empty name or password (spaces only counts as empty): nothing to add, nothing to say
    NameExists, // a user of that name, spaces ignored, is in the table
};

// Appends the user when the name and password are given and no user of that name exists.
AddOutcome AddUser(const QString &name, const QString &password);

struct PasswordChange {
    QString name; // the name chosen from the list
    QString oldPassword;
    QString newPassword;
    QString repeated; // the new password again
};

// Rewrites the loaded user's record with the new password. Refused, with nothing written, when a password box is
// empty, no user is loaded, the old password is wrong or the repetition differs from the new password; Deleted or
// Changed, with nothing written, when the user is no longer stored as loaded.
WriteOutcome ChangePassword(const PasswordChange &change, LoadedUser &loaded);

// Checks a typed name and password against the user table, counting the wrong passwords given to one check:
// the third ends the attempts. A name not in the table is not counted.
class UserPasswordCheck {
public:
    enum Outcome {
        Accepted,
        WrongPassword,      // the count is now 1 or 2
        ThirdWrongPassword, // no further attempt
        UnknownName,
    };

    Outcome check(const QString &name, const QString &password);
    // The stored name of the user last accepted.
    QString acceptedName() const { return m_acceptedName; }

private:
    int m_wrongCount = 0;
    QString m_acceptedName;
};

} // namespace users
