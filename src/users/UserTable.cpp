#include "users/UserTable.h"

#include "platform/system/PasswordHash.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"

namespace users {

std::vector<platform::FieldDef> TableFields()
{
    return {{"用户名", platform::FieldType::Text}, {"密码", platform::FieldType::Text}};
}

QString TablePath()
{
    return platform::DataFolder() + kTableFile;
}

QString WithoutSpaces(QString text)
{
    return text.remove(' ');
}

QString NameKey(QString name)
{
    return name.remove(' ').remove(QChar(0x3000));
}

QString StoredPassword(const QString &typed)
{
    return platform::HashPassword(WithoutSpaces(typed));
}

// An empty password opens nothing, also a user's kept from before passwords of spaces were refused.
bool PasswordMatches(const QString &typed, const QString &stored)
{
    const QString password = WithoutSpaces(typed);
    return !password.isEmpty() && platform::VerifyPassword(password, stored);
}

} // namespace users
