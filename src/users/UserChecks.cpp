/*
 * Applies the user table's rules over the record functions: input is checked before anything is
 * written.
 */
#include "users/UserChecks.h"

#include "users/UserRecords.h"
#include "users/UserTable.h"

namespace users {

AddOutcome AddUser(const QString &name, const QString &password)
{
    if (NameKey(name).isEmpty() || WithoutSpaces(password).isEmpty())
        return AddOutcome::Incomplete;
    // FindUser gives 0 when no record matches, so any other value means the name is taken.
    if (FindUser(name))
        return AddOutcome::NameExists;
    try {
        AppendUser(name, password);
    } catch (const platform::DuplicateValueError &) {
        // A duplicate raised by the store ends the same way as a name found beforehand.
        return AddOutcome::NameExists; // stored meanwhile by another workstation
    }
    return AddOutcome::Added;
}

WriteOutcome ChangePassword(const PasswordChange &change, LoadedUser &loaded)
{
    if (WithoutSpaces(change.oldPassword).isEmpty() || WithoutSpaces(change.newPassword).isEmpty() ||
        WithoutSpaces(change.repeated).isEmpty())
        return WriteOutcome::Refused;
    // A differing repetition or no loaded user is refused before anything is read; the old
    // password is left to RewriteLoadedUser.
    if (change.newPassword != change.repeated || !loaded.isLoaded())
        return WriteOutcome::Refused;
    return RewriteLoadedUser(loaded, change.oldPassword, change.name, change.newPassword);
}

// A login reads the users as stored now: a user another workstation deleted is no wrong password.
UserPasswordCheck::Outcome UserPasswordCheck::check(const QString &name, const QString &password)
{
    CatchUpUsers();
    const int record = FindUser(name);
    if (!record)
        return UnknownName;
    if (UserPasswordMatches(record, password)) {
        m_acceptedName = UserNameAt(record);
        return Accepted;
    }
    ++m_wrongCount;
    // The count never resets within one object: wrong, wrong, then the third gives
    // ThirdWrongPassword, and so does every later wrong one.
    return m_wrongCount < 3 ? WrongPassword : ThirdWrongPassword;
}

} // namespace users
