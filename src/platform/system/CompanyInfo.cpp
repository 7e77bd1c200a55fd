/*
 * Reads and writes the six company values in one INI section, either directly in the data folder's
 * file or, once a storage with a load function is installed, through a copy. In that case the
 * stored bytes go into a file in a fresh temporary folder, the INI functions work on that file,
 * and a change is saved back only if it succeeded. The temporary folder lasts one call, so the
 * copy does not outlive it.
 */
#include "platform/system/CompanyInfo.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramServices.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace platform::CompanyInfo {

namespace {

const QString kSection = QStringLiteral("jbxx");

QString KeyName(CompanyKey key)
{
    // An out-of-range key falls through to the empty name below.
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

// Stays empty until UseStorage installs one; Read, Write and Erase test its load member to choose
// which way to go.
FileStorage g_storage;

// The stored company file, placed in a folder of its own for the INI functions; false when it could not be loaded.
bool loadInto(const QTemporaryDir &folder, QString &path)
{
    // When the stored content is empty, no file is written: the INI functions then see a missing
    // file, which reads as empty and is created by the first write.
    QByteArray content;
    if (!folder.isValid() || !g_storage.load(content))
        return false;
    path = folder.filePath(QStringLiteral("khda.ini"));
    QFile file(path);
    // A short write counts as failure, so a partial copy is never read or saved back.
    return content.isEmpty() || (file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
}

bool saveFrom(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && g_storage.save(file.readAll());
}

// Applies a change of the INI file to the stored company file.
bool changeStored(const std::function<bool(const QString &path)> &change)
{
    const QTemporaryDir folder;
    QString path;
    // Short-circuit order: nothing is saved when loading or the change failed, so the stored bytes
    // stay as they were.
    return loadInto(folder, path) && change(path) && saveFrom(path);
}

} // namespace

QString FilePath()
{
    return DataFolder() + QStringLiteral("khda.ini");
}

void UseStorage(FileStorage storage)
{
    g_storage = std::move(storage);
}

QString Read(CompanyKey key)
{
    if (g_storage.load) {
        const QTemporaryDir folder;
        QString path;
        return loadInto(folder, path) ? IniFile::Read(path, kSection, KeyName(key)) : QString();
    }
    return QFileInfo::exists(FilePath()) ? IniFile::Read(FilePath(), kSection, KeyName(key)) : QString();
}

bool Write(CompanyKey key, const QString &value)
{
    if (g_storage.load)
        return changeStored([&](const QString &path) { return IniFile::Write(path, kSection, KeyName(key), value); });
    return IniFile::Write(FilePath(), kSection, KeyName(key), value);
}

bool Erase()
{
    if (g_storage.load)
        return changeStored([](const QString &path) { return IniFile::DeleteSection(path, kSection); });
    return IniFile::DeleteSection(FilePath(), kSection);
}

} // namespace platform::CompanyInfo
