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
    return platform::DataFolder() + "yhb.edb";
}

QString WithoutSpaces(QString text)
{
    return text.remove(' ');
}

QString StoredPassword(const QString &typed)
{
    return platform::HashPassword(WithoutSpaces(typed));
}

bool PasswordMatches(const QString &typed, const QString &stored)
{
    return platform::VerifyPassword(WithoutSpaces(typed), stored);
}

} // namespace users
