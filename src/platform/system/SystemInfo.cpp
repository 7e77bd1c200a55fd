/*
 * Reads the kernel's mount table and the os-release file as text and picks out the local disks and
 * the system's display name. LocalDisks splits each line into fields, unescapes octal escapes and
 * keeps only /dev devices that are neither virtual nor image file systems. It keeps the first
 * mount of each device, comparing devices by the node their path resolves to. SpaceOf asks statvfs
 * for the sizes. OperatingSystemName hands the first os-release file with content to PrettyName.
 */
#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/statvfs.h>

namespace platform {
namespace {

// Devices under /dev that are not disks of their own: loop devices backed by files, and RAM disks.
const char *const kVirtualDevicePrefixes[] = {"/dev/loop", "/dev/ram", "/dev/zram"};
const char *const kImageFileSystems[] = {"squashfs", "iso9660", "udf"};

// A file that cannot be opened reads as empty, which callers treat as having no content.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mount table writes a space, tab, newline and backslash in a path as an octal escape: "\040".
QString UnescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash: "\040" becomes a space (octal 40
        // = 32). A backslash without three valid digits after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

// proc, tmpfs and network mounts fail the first test, since their device field is not a /dev path.
bool IsLocalDisk(const QString &device, const QByteArray &type)
{
    if (!device.startsWith("/dev/"))
        return false;
    for (const char *prefix : kVirtualDevicePrefixes)
        if (device.startsWith(QLatin1String(prefix)))
            return false;
    for (const char *image : kImageFileSystems)
        if (type == image)
            return false;
    return true;
}

// Two names of one device (/dev/mapper/x and /dev/dm-0) lead to the same node.
QString DeviceIdentity(const QString &device)
{
    // canonicalFilePath resolves symbolic links and gives the empty text for a path that does not
    // exist; then the name itself serves as the identity.
    const QString target = QFileInfo(device).canonicalFilePath();
    return target.isEmpty() ? device : target;
}

QString UnquoteOsReleaseValue(QByteArray value)
{
    value = value.trimmed();
    // One pair of matching outer quotes, single or double, is removed: "\"My OS\"" becomes My OS.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QByteArray out;
    for (int i = 0; i < value.size(); ++i) {
        // Each backslash keeps the character after it, so \" gives a quote. A lone backslash at
        // the end is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i; // a backslash takes the next character literally
        out.append(value[i]);
    }
    return QString::fromUtf8(out);
}

} // namespace

QList<MountedDisk> LocalDisks(const QByteArray &mountTable)
{
    QList<MountedDisk> disks;
    QSet<QString> seen;
    for (const QByteArray &line : mountTable.split('\n')) {
        // simplified() turns tabs and runs of spaces into single spaces. The fields are device,
        // mount point, type and options. Spaces inside a path are still escaped as \040 here, so
        // each path stays one field.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString device = UnescapeMountField(fields[0]);
        if (!IsLocalDisk(device, fields[2]))
            continue;
        const QString identity = DeviceIdentity(device);
        // Only the first mount of a device is kept: if /dev/sda2 is mounted on / and again on
        // /home, / is kept.
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        disks.append({device, UnescapeMountField(fields[1])});
    }
    return disks;
}

QList<MountedDisk> MountedLocalDisks()
{
    return LocalDisks(ReadFile(QStringLiteral("/proc/self/mounts")));
}

DiskSpace SpaceOf(const QString &mountPoint)
{
    // On failure a DiskSpace of zeros is returned.
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(mountPoint).constData(), &fs) != 0)
        return {};
    // Blocks count in f_frsize units: 1000 blocks of 4096 bytes give 4000 KB. f_bavail excludes
    // the blocks reserved for the superuser.
    const auto kb = [&fs](unsigned long long blocks) { return qint64(blocks * fs.f_frsize / 1024); };
    return {kb(fs.f_blocks), kb(fs.f_bavail)};
}

QString PrettyName(const QByteArray &osRelease)
{
    // The key may be indented, and the first PRETTY_NAME line wins.
    for (const QByteArray &line : osRelease.split('\n'))
        if (line.trimmed().startsWith("PRETTY_NAME="))
            return UnquoteOsReleaseValue(line.trimmed().mid(int(qstrlen("PRETTY_NAME="))));
    return {};
}

QString OperatingSystemName()
{
    // The second path is read only when the first is missing or empty. A file with content but no
    // PRETTY_NAME gives the empty text without the other file being tried.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const QByteArray text = ReadFile(QString::fromLatin1(path));
        if (!text.isEmpty())
            return PrettyName(text);
    }
    return {};
}

} // namespace platform
