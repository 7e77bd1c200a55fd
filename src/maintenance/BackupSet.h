#pragma once
// The backup set and the backup itself, without windows. A backup copies the data files into the staging folder
// "bak" beside the program, packs that folder into the archive and removes it again; a restore unpacks an
// archive into the same staging folder (see DataRestore).
#include <QString>
#include <QStringList>

#include <functional>

namespace maintenance {

QString StagingFolder(const QString &programFolder); // programFolder + "bak"

// Whether the path is the folder or lies below it (links resolved). An archive may not lie in the staging folder,
// which backup and restore empty, and a backup may not be written into the data folder, where it could replace
// one of the files it saves.
bool InFolder(const QString &path, const QString &folder);

// Reports the progress of a backup or restore in percent.
using PercentDone = std::function<void(int percent)>;

// One backup or restore at a time uses the staging folder; the windows ask before they start.
bool StagingFolderBusy();
class StagingFolderUse {
public:
    StagingFolderUse();
    ~StagingFolderUse();
    StagingFolderUse(const StagingFolderUse &) = delete;
    StagingFolderUse &operator=(const StagingFolderUse &) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired;
};

// Backs the data folder up into the archive (replaced if it exists). The data files are copied as one
// snapshot, without any other handler running in between, so the tables in it belong together; a file of the
// set that does not exist is skipped. Progress reaches 10 when the copies are made and 100 when the archive is
// complete; only the packing, after the snapshot, reports progress on the way. Empty text on success, else
// what failed, why and what to do. The staging folder is emptied first and removed at the end, also after a
// failure.
QString RunBackup(const QString &programFolder, const QString &dataFolder, const QString &archivePath,
                  const PercentDone &progress);

} // namespace maintenance
