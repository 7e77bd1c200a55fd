#include "users/UserChecks.h"

#include "users/UserRecords.h"

namespace users {

AddOutcome AddUser(const QString &name, const QString &password)
{
    if (name.isEmpty() || password.isEmpty())
        return AddOutcome::Incomplete;
    if (FindUser(name))
        return AddOutcome::NameExists;
    AppendUser(name, password);
    return AddOutcome::Added;
}

bool ChangePassword(const PasswordChange &change)
{
    if (change.oldPassword.isEmpty() || change.newPassword.isEmpty() || change.repeated.isEmpty())
        return false;
    if (change.newPassword != change.repeated)
        return false;
    const int record = FindUser(change.name);
    if (!record || !UserPasswordMatches(record, change.oldPassword))
        return false;
    RewriteUser(record, change.name, change.newPassword);
    return true;
}

UserPasswordCheck::Outcome UserPasswordCheck::check(const QString &name, const QString &password)
{
    const int record = FindUser(name);
    if (!record)
        return UnknownName;
    if (UserPasswordMatches(record, password)) {
        m_acceptedName = UserNameAt(record);
        return Accepted;
    }
    ++m_wrongCount;
    return m_wrongCount < 3 ? WrongPassword : ThirdWrongPassword;
}

} // namespace users
