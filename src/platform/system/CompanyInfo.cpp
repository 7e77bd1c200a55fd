#include "platform/system/CompanyInfo.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"

#include <QFileInfo>

namespace platform::CompanyInfo {

namespace {

const QString kSection = QStringLiteral("jbxx");

QString KeyName(CompanyKey key)
{
    switch (key) {
    case CompanyKey::Name:
        return QStringLiteral("gsmc");
    case CompanyKey::Address:
        return QStringLiteral("gsdz");
    case CompanyKey::Phone1:
        return QStringLiteral("gsdh1");
    case CompanyKey::Phone2:
        return QStringLiteral("gsdh2");
    case CompanyKey::ContactPerson:
        return QStringLiteral("lxr");
    case CompanyKey::ContactPhone:
        return QStringLiteral("lxrdh");
    }
    return {};
}

} // namespace

QString FilePath()
{
    return DataFolder() + QStringLiteral("khda.ini");
}

QString Read(CompanyKey key)
{
    return QFileInfo::exists(FilePath()) ? IniFile::Read(FilePath(), kSection, KeyName(key)) : QString();
}

bool Write(CompanyKey key, const QString &value)
{
    return IniFile::Write(FilePath(), kSection, KeyName(key), value);
}

bool Erase()
{
    return IniFile::DeleteSection(FilePath(), kSection);
}

} // namespace platform::CompanyInfo
