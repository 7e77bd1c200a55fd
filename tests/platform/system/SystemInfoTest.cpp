// What the computer is: which file systems of a mount table count as local disks, and the operating
// system's name from an os-release file.
#include "platform/system/SystemInfo.h"

#include <QTest>

using platform::MountedDisk;

// QFETCH and addColumn need the list type registered as a metatype; without this the data column
// would not compile.
Q_DECLARE_METATYPE(QList<MountedDisk>)

namespace {

// A desktop's mount table: pseudo, network, FUSE, image and RAM file systems around three real disks.
const QByteArray kDesktop = R"(proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0
sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0
udev /dev devtmpfs rw,nosuid,relatime,size=8000000k 0 0
tmpfs /run tmpfs rw,nosuid,nodev,noexec,relatime 0 0
/dev/nvme0n1p2 / ext4 rw,relatime,errors=remount-ro 0 0
cgroup2 /sys/fs/cgroup cgroup2 rw,nosuid,nodev,noexec,relatime 0 0
/dev/nvme0n1p1 /boot/efi vfat rw,relatime,fmask=0077 0 0
/dev/loop3 /snap/core22/864 squashfs ro,nodev,relatime 0 0
server:/export/home /mnt/home nfs4 rw,relatime,vers=4.2 0 0
//nas/share /mnt/share cifs rw,relatime 0 0
sshfs#me@host: /mnt/ssh fuse.sshfs rw,nosuid,nodev 0 0
overlay /var/lib/docker/overlay2/x/merged overlay rw,relatime 0 0
/dev/sr0 /media/me/CDROM iso9660 ro,nosuid,nodev 0 0
/dev/zram0 /var/tmp ext4 rw,relatime 0 0
/dev/sdb1 /media/me/U\040Disk vfat rw,nosuid,nodev 0 0
)";

// One btrfs device holds the root and home subvolumes, and a folder is bound elsewhere.
const QByteArray kSubvolumes = R"(/dev/sda3 / btrfs rw,relatime,subvol=/@ 0 0
/dev/sda3 /home btrfs rw,relatime,subvol=/@home 0 0
/dev/sda1 /boot ext4 rw,relatime 0 0
/dev/sda3 /srv/www btrfs rw,relatime,subvol=/@home 0 0
)";

} // namespace

class SystemInfoTest : public QObject {
    Q_OBJECT
private slots:
    void localDisks_data();
    void localDisks();
    void prettyName_data();
    void prettyName();
};

void SystemInfoTest::localDisks_data()
{
    QTest::addColumn<QByteArray>("mountTable");
    QTest::addColumn<QList<MountedDisk>>("disks");
    // Of the fifteen desktop lines only three survive: the RAM device formatted ext4, the squashfs
    // loop image, the optical disc and all network, FUSE and overlay mounts are dropped. The octal
    // escape in the last mount point is decoded, so "U\040Disk" becomes "U Disk".
    QTest::newRow("desktop") << kDesktop
                             << QList<MountedDisk>{{"/dev/nvme0n1p2", "/"},
                                                   {"/dev/nvme0n1p1", "/boot/efi"},
                                                   {"/dev/sdb1", "/media/me/U Disk"}};
    // /dev/sda3 appears three times, but only its first mount point "/" is kept; the btrfs
    // subvolume and bind lines for it give no further entries. Entries keep the table's order.
    QTest::newRow("one device at several places")
        << kSubvolumes << QList<MountedDisk>{{"/dev/sda3", "/"}, {"/dev/sda1", "/boot"}};
    // An overlay mounted at "/" is not a disk, so a container's table yields an empty list.
    QTest::newRow("a container without a disk")
        << QByteArray("overlay / overlay rw 0 0\nproc /proc proc rw 0 0\n") << QList<MountedDisk>{};
    // Empty input is not an error; it just gives no disks.
    QTest::newRow("empty") << QByteArray() << QList<MountedDisk>{};
}

void SystemInfoTest::localDisks()
{
    QFETCH(QByteArray, mountTable);
    QFETCH(QList<MountedDisk>, disks);
    // Lists are compared element by element, so both the order and each device and mount point
    // must match.
    QCOMPARE(platform::LocalDisks(mountTable), disks);
}

void SystemInfoTest::prettyName_data()
{
    QTest::addColumn<QByteArray>("osRelease");
    QTest::addColumn<QString>("name");
    // Only the PRETTY_NAME value is returned, with its surrounding quotes removed; NAME and ID are
    // ignored.
    QTest::newRow("double quotes") << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                                 "(bookworm)\"\nID=debian\n")
                                   << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Fedora Linux 40'\n") << "Fedora Linux 40";
    QTest::newRow("no quotes") << QByteArray("ID=arch\nPRETTY_NAME=Arch\n") << "Arch";
    // Backslash escapes for a quote, a dollar sign and a backslash are resolved, and non-ASCII
    // text passes through intact.
    QTest::newRow("escapes") << QByteArray(R"(PRETTY_NAME="Deepin \"V23\" \$HOME \\ 社区版")") + "\n"
                             << R"(Deepin "V23" $HOME \ 社区版)";
    // The key must match in full up to "=", so PRETTY_NAME_EXTRA is not taken. NAME is not used as
    // a fallback, so the result is empty.
    QTest::newRow("a longer key is another key") << QByteArray("PRETTY_NAME_EXTRA=x\nNAME=y\n") << QString();
    QTest::newRow("none") << QByteArray() << QString();
}

void SystemInfoTest::prettyName()
{
    QFETCH(QByteArray, osRelease);
    QFETCH(QString, name);
    QCOMPARE(platform::PrettyName(osRelease), name);
}

QTEST_GUILESS_MAIN(SystemInfoTest)
#include "SystemInfoTest.moc"
