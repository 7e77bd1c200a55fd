#pragma once
// The customer table "khb.edb" read and written in one place. Windows, printouts, queries and backups reach
// customers only through these functions; none of them selects the table or moves its record pointer itself.
//
// The record pointer of the customer table stands on the customer that the record panel has loaded: Load and
// Add move it, and nothing else does. Every other function that walks the table for its own purposes (finding,
// listing, the tooltip) puts the pointer and the current table back where it found them, also when a damaged
// record stops the walk with a PlatformError (raised to the caller, as every run-time error of the store).
//
// Change and Delete act only on the customer a window shows: they take the LoadedCustomer the window kept when
// it loaded it (its record number and name) and write nothing when that record no longer carries that name.
#include "platform/RecordStore.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace records {

// The customer a window has loaded: its record number and its name (field 1) as loaded or last written.
struct LoadedCustomer {
    int number = 0; // 0: none is loaded
    QString name;
    bool isLoaded() const { return number > 0; }
};

enum class WriteOutcome {
    Written,
    NotLoaded, // the window has loaded no customer: nothing to act on
    Moved,     // the record under that number no longer carries that name (deleted or changed meanwhile)
};

class CustomerRecords {
public:
    // Reads a text field (1..14) of the record a walk stands on; raises PlatformError on the photo field.
    using FieldText = std::function<QString(int field)>;

    static int Count();
    // The record the pointer stands on: 1..Count, or Count + 1 behind the last record.
    static int CurrentNumber();
    // The fifteen values of record `number` (1..Count); the record becomes current. When a field cannot be
    // read the pointer stays where it was.
    static platform::RecordValues Load(int number);

    // Record numbers of the first customer whose name is exactly `name`, or whose short code (field 13) is
    // exactly the typed code with its spaces removed; 0 when there is none.
    static int FindByName(const QString &name);
    static int FindByShortCode(const QString &typedCode);

    // Passes on, in record order, the name of every customer whose region (field 11), with all spaces removed,
    // equals `regionText`. Each name is passed on as soon as it is read, so a damaged record that stops the walk
    // leaves the caller with the names before it.
    static void ForEachNameInRegion(const QString &regionText, const std::function<void(const QString &)> &found);
    // Every customer's name in record order.
    static QStringList AllNames();
    // The balloon text of the first customer named `name`: fourteen captioned lines joined by CR LF; the empty
    // text when there is no such customer.
    static QString TooltipText(const QString &name);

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
    // Overwrites the loaded customer; on success `loaded` carries the new name and the record is current.
    static WriteOutcome Change(LoadedCustomer &loaded, const platform::RecordValues &values);
    // Deletes the loaded customer for good (record numbers close up); the pointer goes to the first record.
    static WriteOutcome Delete(const LoadedCustomer &loaded);
};

} // namespace records
