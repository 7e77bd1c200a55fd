#pragma once
// The customer table "khb.edb" read and written in one place. Windows, printouts, queries and backups reach
// customers only through these functions; none of them selects the table or moves its record pointer itself.
//
// The record pointer of the customer table stands on the customer that the record panel has loaded: Load and
// Add move it, and nothing else does. Every other function that walks the table for its own purposes (finding,
// listing, the tooltip) puts the pointer and the current table back where it found them, also when a damaged
// record stops the walk with a PlatformError (raised to the caller, as every run-time error of the store).
//
// A customer is named by its id, which never changes and is never given to another customer; a record number
// only says where a customer stands now, and names are not unique. Every view that names a customer (panel,
// add-record window, tree and list items, grid rows) holds its id. Change and Delete act only on the customer a
// window shows: they take the LoadedCustomer the window kept when it loaded it and write nothing when that
// customer is gone or no longer holds what the window loaded.
#include "platform/store/api/LoadedRecord.h"
#include "platform/store/api/RecordStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace records {

using CustomerId = qint64; // 0: no customer

// The customer a window has loaded: its id, a fingerprint of the fifteen values as loaded or last written, and the
// version the store gave them (0 for a table file, which has one writer).
using LoadedCustomer = platform::LoadedRecord;

struct NamedCustomer {
    CustomerId id = 0;
    QString name;
    bool operator==(const NamedCustomer &) const = default;
};

enum class WriteOutcome {
    Written,
    NotLoaded, // the window has loaded no customer: nothing to act on
    Deleted,   // the customer is no longer stored (deleted in another window)
    Changed,   // the stored values are no longer those the window loaded (changed in another window)
};

class CustomerRecords {
public:
    // Reads a text field (1..14) of the record a walk stands on; raises PlatformError on the photo field.
    using FieldText = std::function<QString(int field)>;

    static int Count();
    // The record the pointer stands on: 1..Count, or Count + 1 behind the last record.
    static int CurrentNumber();
    // The fifteen values of record `number` (1..Count); the record becomes current. When a field cannot be
    // read the pointer stays where it was. `loaded`, when given, receives the customer as a window keeps it.
    static platform::RecordValues Load(int number, LoadedCustomer *loaded = nullptr);
    // The id of record `number` (a position read, cheap for paging views), 0 outside 1..Count; the record number
    // of a customer, 0 when it is no longer stored. The pointer stays.
    static CustomerId IdAt(int number);
    static int NumberOf(CustomerId id);
    // The fifteen values of a customer without moving the pointer; an empty list when it is no longer stored.
    // `loaded`, when given, receives the customer as a window keeps it.
    static platform::RecordValues Read(CustomerId id, LoadedCustomer *loaded = nullptr);
    // Takes in the customers other workstations added or deleted: counts, record numbers and ids as stored now.
    // The pointer stays on its customer while that is still stored.
    static void CatchUp();

    // The record number of the first customer whose name is exactly `name`, or whose short code (field 13) is
    // exactly the typed code with its spaces removed; 0 when there is none. Both are index look-ups.
    static int FindByName(const QString &name);
    static int FindByShortCode(const QString &typedCode);

    // Passes on, in record order, every customer whose region (field 11), with all spaces removed, equals
    // `regionText`. Each is passed on as soon as it is read, so a damaged record that stops the walk leaves the
    // caller with the customers before it.
    static void ForEachInRegion(const QString &regionText, const std::function<void(const NamedCustomer &)> &found);
    // One stretch of that walk: from the first customer after `after` (an id; 0 for the start) until `limit`
    // customers were passed on. Returns the id to resume after, or 0 when the walk reached the last record. A
    // stretch resumes where the last one stopped, also when customers were added or deleted in between.
    static CustomerId ForEachInRegionAfter(const QString &regionText, CustomerId after, int limit,
                                           const std::function<void(const NamedCustomer &)> &found);
    // Every customer in record order.
    static QList<NamedCustomer> AllNames();
    // The customers of records first .. first + count - 1 (those of them that exist), for views that read a page
    // of a long list as it comes into sight.
    static QList<NamedCustomer> NamesAt(int first, int count);
    // The record number of the first customer with an id above `id`; Count + 1 when there is none.
    static int FirstNumberAfter(CustomerId id);
    // The balloon text of a customer: fourteen captioned lines joined by CR LF; the empty text when it is no
    // longer stored.
    static QString TooltipText(CustomerId id);

    // For the printouts: the field names in field order (the table's own), every customer in record order with a
    // reader of its text fields, and a copy of every customer holding the named fields (all when none are named)
    // into a new table file.
    static QStringList FieldNames();
    static void ForEachCustomer(const std::function<void(int number, const FieldText &text)> &visit);
    static void CopyTo(const QString &targetPath, const QStringList &fieldNames);

    // Appends a customer; it becomes current and is the returned LoadedCustomer.
    static LoadedCustomer Add(const platform::RecordValues &values);
    // Appends the customers `next` hands out until it returns false, all in one commit: when `next` or a write
    // raises, no customer is added. The last one added becomes current.
    static void AddEach(const std::function<bool(platform::RecordValues &)> &next);
    // Overwrites the loaded customer; on success `loaded` holds the new values and the record is current.
    static WriteOutcome Change(LoadedCustomer &loaded, const platform::RecordValues &values);
    // Deletes the loaded customer for good (record numbers close up); the pointer goes to the first record.
    static WriteOutcome Delete(const LoadedCustomer &loaded);
    // What Change and Delete would find now, without writing: Written when the customer is stored as it was
    // loaded. The pointer stays.
    static WriteOutcome StillAsLoaded(const LoadedCustomer &loaded);

private:
    // The one check before every write of a loaded customer (platform::LoadedRecord's, shared with regions and
    // users): the customer is read anew from the store and written only when it still holds what was loaded, in a
    // write that names the version loaded, so that a change another workstation makes in between is refused too.
    static WriteOutcome actOnLoaded(const LoadedCustomer &loaded, const std::function<platform::WriteOutcome()> &write);
};

} // namespace records
