#pragma once
// Restoring the data set from a backup archive, all or nothing, without windows. The archive is unpacked into
// the staging folder and checked first: the four table files must be there and open as tables of the right
// kind. Only then are the data files replaced, the old ones kept aside until every step has succeeded and put
// back if any fails, so a failed restore leaves the data folder as it was. Files of the copy order that the
// archive lacks are left as they are. No table may be open in the data folder meanwhile.
#include "maintenance/BackupSet.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace maintenance {

class DataRestore {
public:
    DataRestore(const QString &programFolder, const QString &dataFolder);

    // Progress follows the bytes unpacked up to 90, reaches 99 when the data files are replaced and 100 at the
    // end (unpacking is nearly all the work: the data files are put in place by renaming). Empty text on success,
    // else what failed.
    QString run(const QString &archivePath, const PercentDone &progress);
    // Set when a failed restore could not put every old data file back: the folder that still holds them.
    QString oldFilesLeftIn() const { return m_oldFilesLeftIn; }

private:
    struct Placed {
        QString name;
        QStringList keptAside; // the old data file and its journal, when there were any
    };
    QString unpack(const QString &archivePath, const PercentDone &progress);
    QString checkTables() const;
    QString prepareIncoming();
    QString replaceDataFiles(const PercentDone &progress);
    QString replaceOne(const QString &name);
    QString rollBack(const QString &failure);
    bool putBack(const Placed &placed);
    std::unique_ptr<QTemporaryDir> makeWorkFolder(const char *prefix) const;
    void discardWorkFolders();
    QString unpackedFile(const QString &name) const { return m_staging + "/bak/" + name; }

    QString m_data;
    QString m_staging;
    // Work folders inside the data folder, so that every move is a rename on one disk: the new files ready to
    // be renamed into place, and the old files set aside. Both go when the restore ends, unless putting the old
    // files back failed: they then stay where they are.
    std::unique_ptr<QTemporaryDir> m_incoming;
    std::unique_ptr<QTemporaryDir> m_kept;
    QStringList m_names; // the files of the copy order the archive holds
    QList<Placed> m_placed;
    QString m_oldFilesLeftIn;
};

} // namespace maintenance
