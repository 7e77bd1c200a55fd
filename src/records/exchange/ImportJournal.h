#pragma once
// An import makes the regions its customers name before it adds the customers, and the two live in different
// table files. From before the first region is made until the customers are in (or the regions removed again),
// the journal ".import-journal" in the data folder names the regions the import makes. So an import cut short at
// any moment (a crash, a kill, a power cut) leaves nothing behind: every start removes the journal's regions that
// no customer names, then the journal.
#include <QString>
#include <QStringList>

namespace records {

class ImportJournal {
public:
    explicit ImportJournal(const QString &dataFolder);

    // Writes the journal naming the regions and puts it on the disk. False when it could not be written.
    bool begin(const QStringList &regions);
    // The import is over, with its customers in or its regions removed.
    void end();

    // Removes the regions that an import cut short made, with no customer in them, and the journal. A journal
    // that cannot be read is left as it is, and so are the regions.
    static void SettleAtStart(const QString &dataFolder);

private:
    QString m_path;
};

} // namespace records
