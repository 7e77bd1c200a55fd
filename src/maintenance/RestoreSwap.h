#pragma once
// The swap of the data files at the end of a restore, kept in a journal so that a restore cut short at any
// moment (a crash, a kill, a power cut) is finished or undone at the next start, before any table is opened.
//
// The new files wait in a work folder ".restore-new-*" inside the data folder, and each old file is set aside
// into ".restore-old-*" before its new one is renamed into its place. Before the first data file moves, the
// journal ".restore-journal" (which files, which work folders, and whether the swap goes forward or back) is
// on the disk; it goes only after the swap is complete and synced. At every moment a new file is either in the
// new folder or at its place, and a file at its place whose new file is no longer waiting is the new one: that
// is what lets a start tell, file by file, which is which.
#include <QString>
#include <QStringList>

namespace maintenance {

class RestoreSwap {
public:
    explicit RestoreSwap(const QString &dataFolder);

    // Makes the two work folders; the new files are then put at incoming(name).
    QString makeWorkFolders();
    QString incoming(const QString &name) const;
    QString newFolder() const;
    QString oldFolder() const;
    // Whether a journal stands in the data folder: a swap cut short that no start has settled yet.
    static bool journalStands(const QString &dataFolder);
    // Removes the work folders of a swap that never began (no journal).
    void discard();

    // Writes the journal for the named files and puts every new file in its place. Empty text on success: the
    // files are all in place and synced, the journal still stands until finish().
    QString swapIn(const QStringList &names);
    // Turns the journal back and puts every old file in its place again. False when some could not be: the
    // journal and the work folders then stay, for the next start to try again.
    bool swapBack();
    // Ends a swap that went forward: work folders, then the journal.
    void finish();

    // Reads the journal that a swap cut short left behind. False when it cannot be read.
    bool readJournal();
    bool wentBack() const { return m_back; }
    // Whether every new file is still there, waiting or at its place.
    bool allNewFilesPresent() const;
    // Completes the swap forward; false (nothing more done) at the first step that fails.
    bool rollForward();

private:
    bool writeJournal(bool back);
    bool forwardOne(const QString &name);
    bool backOne(const QString &name);
    bool removeJournal();
    QString data(const QString &name) const { return m_data + name; }
    QString aside(const QString &name) const;

    QString m_data;                   // ends with "/"
    QString m_newFolder, m_oldFolder; // names inside the data folder
    QStringList m_names;
    bool m_back = false;
};

// What a start found of a restore cut short, and what it did about it.
enum class InterruptedRestore {
    None,          // nothing was left
    Finished,      // a journalled swap was completed: the data folder holds the restored data
    Undone,        // a journalled swap was undone: the data folder holds the data from before the restore
    LeftoversOnly, // only work folders of a restore that never began its swap: the data folder is unchanged
    Unsettled,     // neither could be done; nothing was removed
};

// Finishes or undoes a swap that a journal records, and removes the work folders of restores. Must run
// before any table of the data folder is opened.
InterruptedRestore SettleInterruptedRestore(const QString &dataFolder);

// The same at the program's start, telling the operator in a box what the data folder now holds. False when
// the folder could not be settled: the program must not open its tables then.
bool SettleInterruptedRestoreAtStart(const QString &dataFolder);

} // namespace maintenance
