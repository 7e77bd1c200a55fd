#pragma once
// Adding, finding, changing and deleting regions in the region table. A region's name is unique in the whole
// table; regions name their parent, and customers their region, by name only, so nothing here touches child
// regions or customers: a renamed or deleted region leaves them holding the old name.
//
// Every routine opens the region table first (harmless when it is open; another window may have closed it)
// and leaves it as the current table.
#include "platform/store/api/LoadedRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace regions {

struct RegionRecord {
    QString name;
    QString shortCode;
    QString level;  // "一级子项" .. "五级子项"
    QString parent; // empty for a first-level region
};

// 1 to 5 for "一级子项" .. "五级子项", 0 for any other text.
int LevelNumber(const QString &levelText);

void SelectRegionTable();
// Takes in the regions other workstations added or deleted; the current table stays.
void CatchUpRegions();

// Every region, in record order.
QList<RegionRecord> ReadRegions();

// The names of every region in record order; with level 1..5 only those of that level.
QStringList RegionNames(int level = 0);

// Passes on, in record order, the name of every region whose parent (field 4), with all spaces removed, equals
// `parentText`, each as soon as it is read: a damaged record that stops the walk with a PlatformError leaves the
// caller with the names before it. The region table's record pointer stays where it was.
void ForEachSubRegion(const QString &parentText, const std::function<void(const QString &)> &found);

// Searches from the first record for the region with exactly this name; the record found becomes current.
// Returns its record number, 0 when there is none.
int FindRegion(const QString &name);

enum class SaveOutcome {
    Saved,
    Incomplete,   // empty name or level text: nothing saved, nothing to say
    NameExists,   // the name exists at some level
    NoParent,     // a region below the first level without a parent
    UnknownLevel, // the level text is none of the five level names: nothing saved
};

// Checks a new region in this order (empty name or level, existing name, missing parent, unknown level) and
// appends it when every check passes. A first-level region is stored without a parent.
SaveOutcome SaveRegion(const RegionRecord &region);

// Keeps region names unique in the store, exactly as typed (see RecordStore::KeepUnique): a save or change to a
// name stored meanwhile, by whatever workstation, raises DuplicateValueError. Returns the names that several regions
// of an older table already share (nothing is deleted).
QStringList KeepNamesUnique();

// The current record of the region table.
RegionRecord CurrentRegion();

// Removes the current record for good.
void DeleteCurrentRegion();

// A region as a window loaded it (its id, values and version): a change or delete writes only while the stored
// region still holds them.
using LoadedRegion = platform::LoadedRecord;

// The first region with exactly this name, read for a window that will change or delete it; an empty
// LoadedRegion when there is none. `region`, when given, receives it.
LoadedRegion LoadRegion(const QString &name, RegionRecord *region = nullptr);

// Overwrite and remove the loaded region when it is still stored as loaded; otherwise nothing is written and the
// answer says whether it was deleted (Gone) or changed (Changed) meanwhile.
platform::WriteOutcome ChangeRegion(LoadedRegion &loaded, const RegionRecord &region);
platform::WriteOutcome DeleteRegion(const LoadedRegion &loaded);

} // namespace regions
