#pragma once
// What the computer is: its local disks with their sizes, and the name of its operating system.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

struct MountedDisk {
    QString device;     // as the mount table names it, e.g. "/dev/sda1"
    QString mountPoint; // where it is mounted first
    bool operator==(const MountedDisk &) const = default;
};

// The local disk file systems of a mount table in the form of /proc/self/mounts: those on a block device
// under /dev, without loop, RAM and compressed-RAM devices and without read-only image file systems
// (squashfs, ISO 9660, UDF); pseudo and network file systems have no such device. A device mounted at
// several places (bind mounts, subvolumes) is listed once, at its first mount point.
QList<MountedDisk> LocalDisks(const QByteArray &mountTable);
// The local disks mounted now.
QList<MountedDisk> MountedLocalDisks();

struct DiskSpace {
    qint64 totalKb = 0; // the size of the file system in kilobytes of 1024 bytes
    qint64 freeKb = 0;  // the space that an ordinary user may still write, in kilobytes
};
// The sizes of the file system mounted at the folder (zero when it cannot be read).
DiskSpace SpaceOf(const QString &mountPoint);

// The PRETTY_NAME of an os-release file (quotes and escapes removed), or the empty text when it has none.
QString PrettyName(const QByteArray &osRelease);
// The operating system's own name for itself, from /etc/os-release or /usr/lib/os-release.
QString OperatingSystemName();

} // namespace platform
