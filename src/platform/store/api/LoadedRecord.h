#pragma once
// A record as a window loaded it, and the writes that act on it only while the stored record still holds what the
// window loaded. One check serves every table a window changes (customers, regions, users) on both backends: the
// record is found by its id and read anew from its backend; a record no longer stored, or holding other values,
// is not written; and the write itself names the version loaded, so that a change another workstation makes
// between the check and the write is refused too. On a table file the version is always 0 and the check of the
// values is what catches a change made in another window of this workstation.
//
// The table must be open; the functions work on the program's store (RecordStore::instance()).
#include "platform/store/api/RecordStore.h"

#include <QByteArray>

namespace platform {

struct LoadedRecord {
    qint64 id = 0;          // 0: nothing loaded
    QByteArray fingerprint; // of the values as loaded or last written
    qint64 version = 0;     // as the store gave it (0 for a table file)
    // Texts count as UTF-8, byte values as they are, each with its length.
    static LoadedRecord Of(qint64 id, const RecordValues &values, qint64 version = 0);
    bool isLoaded() const { return id > 0; }
};

// Every field of the current record of the current table, in field order.
RecordValues ReadCurrentRecord();

// The record of `path` that the window has loaded, as a window keeps it; the record of number `number` (1..count)
// is read and its values handed back through `values` when given. The pointer stays.
LoadedRecord LoadRecordAt(const QString &path, int number, RecordValues *values = nullptr);

// Whether the loaded record is still stored with the values loaded: Written when it is (and may be written), Gone,
// or Changed. Reads it anew from its backend; the pointer and the current table stay. When it is not as loaded,
// the ids of the table are read anew too (RefreshTable), so that what others added or removed shows.
WriteOutcome CompareWithStored(const QString &path, const LoadedRecord &loaded);

// Overwrites the loaded record with `values` when CompareWithStored allows and the stored version is still the
// loaded one; otherwise writes nothing. When written, `loaded` holds the new values and version, and the record is
// the current one of the current table `path`.
WriteOutcome ModifyLoaded(const QString &path, LoadedRecord &loaded, const RecordValues &values);
// Removes the loaded record for good on the same terms; the pointer then goes to the first record.
WriteOutcome DeleteLoaded(const QString &path, const LoadedRecord &loaded);

// The store's answer in the words of a module whose outcomes say Written, Deleted and Changed.
template <class Outcome> Outcome OutcomeAs(WriteOutcome written)
{
    switch (written) {
    case WriteOutcome::Gone:
        return Outcome::Deleted;
    case WriteOutcome::Changed:
        return Outcome::Changed;
    case WriteOutcome::Written:
        break;
    }
    return Outcome::Written;
}

} // namespace platform
