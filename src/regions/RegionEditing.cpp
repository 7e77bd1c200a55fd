/*
 * Free functions over the region table held by the RecordStore singleton. Most select the table
 * first, then read by walking record numbers 1 to RecordCount, find by scanning from the first
 * record, or write through AddRecord or the loaded-record helpers. FindRegion leaves the found
 * record current and returns its number, which LoadRegion then reads by. SaveRegion runs all its
 * checks before appending anything.
 */
#include "regions/RegionEditing.h"

#include "platform/store/api/RecordStore.h"
#include "regions/RegionTable.h"

using platform::RecordStore;

namespace regions {

namespace {

platform::RecordValues Values(const RegionRecord &region)
{
    return {region.name, region.shortCode, region.level, region.parent};
}

} // namespace

// indexOf gives -1 for an unknown text, so adding 1 maps it to 0; the result follows the order of
// LevelNames.
int LevelNumber(const QString &levelText)
{
    return int(LevelNames().indexOf(levelText)) + 1;
}

void SelectRegionTable()
{
    auto &store = RecordStore::instance();
    store.OpenTable(TablePath());
    store.SelectTable(TablePath());
}

// Refreshing needs the region table selected, so the previous selection is remembered and
// restored; when nothing was selected before, the region table stays current.
void CatchUpRegions()
{
    auto &store = RecordStore::instance();
    const QString previous = store.CurrentTable();
    SelectRegionTable();
    store.RefreshTable();
    if (!previous.isEmpty())
        store.SelectTable(previous);
}

void ForEachSubRegion(const QString &parentText, const std::function<void(const QString &)> &found)
{
    SelectRegionTable();
    auto &store = RecordStore::instance();
    const platform::KeptPosition kept(TablePath());
    // The count is read again on each pass. Only the stored parent loses its spaces: a stored
    // "North East" matches parentText "NorthEast", but parentText "North East" matches nothing.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        if (store.ReadText(kParent).remove(QLatin1Char(' ')) == parentText)
            found(store.ReadText(kName));
    }
}

QList<RegionRecord> ReadRegions()
{
    SelectRegionTable();
    auto &store = RecordStore::instance();
    QList<RegionRecord> regions;
    const int count = store.RecordCount();
    // The count is read once; CurrentRegion reads whichever record GoTo made current.
    for (int n = 1; n <= count; ++n) {
        store.GoTo(n);
        regions.append(CurrentRegion());
    }
    return regions;
}

QStringList RegionNames(int level)
{
    QStringList names;
    for (const RegionRecord &region : ReadRegions())
        if (level == 0 || LevelNumber(region.level) == level)
            names << region.name;
    return names;
}

int FindRegion(const QString &name)
{
    SelectRegionTable();
    auto &store = RecordStore::instance();
    // GoFirst makes the search start at record 1, wherever an earlier call left the pointer;
    // RecordNumber is read only after Find succeeded.
    store.GoFirst();
    return store.Find([&] { return store.ReadText(kName) == name; }) ? store.RecordNumber() : 0;
}

QStringList KeepNamesUnique()
{
    SelectRegionTable();
    return RecordStore::instance().KeepUnique(TablePath(), kName, platform::UniqueKey::Exact);
}

RegionRecord CurrentRegion()
{
    auto &store = RecordStore::instance();
    return {store.ReadText(kName), store.ReadText(kShortCode), store.ReadText(kLevel), store.ReadText(kParent)};
}

SaveOutcome SaveRegion(const RegionRecord &region)
{
    SelectRegionTable();
    if (region.name.isEmpty() || region.level.isEmpty())
        return SaveOutcome::Incomplete;
    // The name is looked up before the level is checked, so a taken name reports NameExists even
    // with an unknown level. An unknown level gives 0, which passes the parent check (0 < 2) and
    // stops at UnknownLevel.
    if (FindRegion(region.name) > 0)
        return SaveOutcome::NameExists;
    const int level = LevelNumber(region.level);
    if (level >= 2 && region.parent.isEmpty())
        return SaveOutcome::NoParent;
    if (level == 0)
        return SaveOutcome::UnknownLevel;
    RegionRecord stored = region;
    if (level == 1)
        stored.parent.clear();
    try {
        RecordStore::instance().AddRecord(Values(stored));
    } catch (const platform::DuplicateValueError &) {
        return SaveOutcome::NameExists; // stored meanwhile by another workstation
    }
    return SaveOutcome::Saved;
}

// Works on whatever record and table are current; it selects nothing itself.
void DeleteCurrentRegion()
{
    auto &store = RecordStore::instance();
    store.DeleteRecord();
    store.PurgeDeleted();
}

LoadedRegion LoadRegion(const QString &name, RegionRecord *region)
{
    const int number = FindRegion(name);
    if (number == 0)
        return {};
    platform::RecordValues values;
    const LoadedRegion loaded = platform::LoadRecordAt(TablePath(), number, &values);
    // Values are read by position in the order Values writes them: name, short code, level,
    // parent.
    if (region)
        *region = {values.value(0).toString(), values.value(1).toString(), values.value(2).toString(),
                   values.value(3).toString()};
    return loaded;
}

platform::WriteOutcome ChangeRegion(LoadedRegion &loaded, const RegionRecord &region)
{
    SelectRegionTable();
    return platform::ModifyLoaded(TablePath(), loaded, Values(region));
}

platform::WriteOutcome DeleteRegion(const LoadedRegion &loaded)
{
    SelectRegionTable();
    return platform::DeleteLoaded(TablePath(), loaded);
}

} // namespace regions
