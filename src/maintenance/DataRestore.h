#pragma once
// Restoring the data set from a backup archive, all or nothing, without windows. The archive is unpacked into
// the staging folder and checked first: the four table files must be there and open as tables of the right
// kind. Only then are the data files replaced, through the journalled swap of RestoreSwap: a failure puts the
// old files back, and a restore cut short by a crash is finished or undone at the next start. Files of the copy
// order that the archive lacks are left as they are. No table may be open in the data folder meanwhile.
#include "maintenance/BackupSet.h"
#include "maintenance/RestoreSwap.h"

#include <QString>
#include <QStringList>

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
    QString restore(const QString &archivePath, const PercentDone &progress);
    QString unpack(const QString &archivePath, const PercentDone &progress);
    QString checkTables() const;
    QString prepareIncoming(RestoreSwap &swap);
    QString unpackedFile(const QString &name) const { return m_staging + "/bak/" + name; }

    QString m_data;
    QString m_staging;
    QStringList m_names; // the files of the copy order the archive holds
    QString m_oldFilesLeftIn;
};

} // namespace maintenance
