/*
 * Wraps the shared record store for the customer table. Most reads open the table and hold a
 * KeptPosition, so the store's current table and the table's record pointer are back where they
 * were when the read returns. Load, Add, AddEach, Change and Delete instead select the customer
 * table and leave the pointer on the record they touched. Change and Delete go through goToLoaded,
 * which first checks that the loaded record number still carries the loaded name, so a record that
 * now holds someone else is never written.
 */
#include "records/CustomerRecords.h"

#include "records/CustomerTable.h"

using platform::KeptPosition;
using platform::RecordStore;
using platform::RecordValues;

namespace records {
namespace {

RecordStore &store() { return RecordStore::instance(); }

// Opening an open table again is harmless; a window may have closed it.
void openTable() { store().OpenTable(records::TablePath()); }

void selectTable()
{
    openTable();
    store().SelectTable(records::TablePath());
}

// The first record, from the first, for which the condition holds; 0 when none does. The pointer stays.
int firstWhere(const std::function<bool()> &condition)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    store().GoFirst();
    // GoFirst makes the search start at record 1 wherever the pointer stood.
    return store().Find(condition) ? store().RecordNumber() : 0;
}

RecordValues readCurrent()
{
    RecordValues values;
    // The text fields run from 1 to kFieldCount - 1; the photo's bytes are appended last.
    for (int field = 1; field < records::kFieldCount; ++field)
        values << store().ReadText(field);
    values << store().ReadBytes(records::kPhoto);
    return values;
}

// Whether record `number` is there and carries `name`. The pointer stays.
bool carries(int number, const QString &name)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    // A number out of range returns false before any GoTo.
    if (number < 1 || number > store().RecordCount())
        return false;
    store().GoTo(number);
    return store().ReadText(records::kName) == name;
}

// Makes the loaded record current when it still carries the loaded name.
WriteOutcome goToLoaded(const LoadedCustomer &loaded)
{
    if (!loaded.isLoaded())
        return WriteOutcome::NotLoaded;
    // For example, loaded as record 5 named A while record 5 now holds B: Moved, and nothing is
    // written.
    if (!carries(loaded.number, loaded.name))
        return WriteOutcome::Moved;
    selectTable();
    store().GoTo(loaded.number);
    return WriteOutcome::Written;
}

} // namespace

int CustomerRecords::Count()
{
    openTable();
    const KeptPosition kept(records::TablePath());
    return store().RecordCount();
}

int CustomerRecords::CurrentNumber()
{
    openTable();
    const KeptPosition kept(records::TablePath());
    return store().RecordNumber();
}

RecordValues CustomerRecords::Load(int number)
{
    RecordValues values;
    {
        openTable();
        const KeptPosition kept(records::TablePath());
        store().GoTo(number);
        values = readCurrent();
    }
    selectTable();
    store().GoTo(number);
    return values;
}

int CustomerRecords::FindByName(const QString &name)
{
    return firstWhere([&] { return store().ReadText(records::kName) == name; });
}

int CustomerRecords::FindByShortCode(const QString &typedCode)
{
    // Spaces are dropped from the typed code only: "zs gs" is looked up as "zsgs".
    const QString code = QString(typedCode).remove(QLatin1Char(' '));
    return firstWhere([&] { return store().ReadText(records::kShortCode) == code; });
}

void CustomerRecords::ForEachNameInRegion(const QString &regionText,
                                          const std::function<void(const QString &)> &found)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    for (int n = 1; n <= store().RecordCount(); ++n) {
        store().GoTo(n);
        // Spaces are dropped from the stored region only; regionText is compared as given.
        if (store().ReadText(records::kRegion).remove(QLatin1Char(' ')) == regionText)
            found(store().ReadText(records::kName));
    }
}

QStringList CustomerRecords::AllNames()
{
    openTable();
    const KeptPosition kept(records::TablePath());
    QStringList names;
    const int count = store().RecordCount();
    names.reserve(count);
    for (int n = 1; n <= count; ++n) {
        store().GoTo(n);
        names.append(store().ReadText(records::kName));
    }
    return names;
}

QString CustomerRecords::TooltipText(const QString &name)
{
    const int number = FindByName(name);
    if (number == 0)
        return {};
    // One caption per field, 1 to 14, indexed by field - 1; the photo has none.
    static const char *const captions[] = {"客户名：",   "客户地址：", "联系人：",   "联系电话：", "联系手机：",
                                           "公司电话1：", "公司电话2：", "公司传真：", "网页：",     "电子邮件：：",
                                           "区域：",     "邮政编码：", "拼音简码：", "备注："};
    // FindByName has already opened the table.
    const KeptPosition kept(records::TablePath());
    store().GoTo(number);
    QStringList lines;
    for (int field = 1; field <= 14; ++field)
        lines << QString::fromUtf8(captions[field - 1]) + store().ReadText(field);
    return lines.join("\r\n");
}

QStringList CustomerRecords::FieldNames()
{
    openTable();
    const KeptPosition kept(records::TablePath());
    QStringList names;
    for (int n = 1; n <= store().FieldCount(); ++n)
        names << store().FieldName(n);
    return names;
}

void CustomerRecords::ForEachCustomer(const std::function<void(int, const FieldText &)> &visit)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    // The reader reads the current record, which GoTo sets before each visit.
    const FieldText text = [](int field) { return store().ReadText(field); };
    const int count = store().RecordCount();
    for (int n = 1; n <= count; ++n) {
        store().GoTo(n);
        visit(n, text);
    }
}

void CustomerRecords::CopyTo(const QString &targetPath, const QStringList &fieldNames)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    // An empty condition copies every record; an empty field list copies every field.
    store().CopyRecords(targetPath, {}, fieldNames);
}

LoadedCustomer CustomerRecords::Add(const RecordValues &values)
{
    selectTable();
    store().AddRecord(values);
    // The new record's number and name make it the loaded customer for a later Change or Delete.
    return {store().RecordNumber(), values.value(records::kName - 1).toString()};
}

void CustomerRecords::AddEach(const std::function<bool(RecordValues &)> &next)
{
    selectTable();
    store().AddRecords(next);
}

WriteOutcome CustomerRecords::Change(LoadedCustomer &loaded, const RecordValues &values)
{
    const WriteOutcome outcome = goToLoaded(loaded);
    if (outcome != WriteOutcome::Written)
        return outcome;
    store().ModifyRecord(values);
    // The loaded name follows the new values, so the next goToLoaded check matches.
    loaded.name = values.value(records::kName - 1).toString();
    return outcome;
}

WriteOutcome CustomerRecords::Delete(const LoadedCustomer &loaded)
{
    const WriteOutcome outcome = goToLoaded(loaded);
    if (outcome != WriteOutcome::Written)
        return outcome;
    store().DeleteRecord();
    // Purging removes the marked record, so it is gone from the record count and the numbering.
    store().PurgeDeleted();
    return outcome;
}

} // namespace records
