/*
 * Implements the customer table's functions over the shared RecordStore. Each function first opens
 * the table, which may be open already. Functions that only look or walk hold a KeptPosition, so
 * the current table and record pointer come back when they return or raise. Load and Add instead
 * select the customer table and leave the pointer on their record. Change, Delete and
 * StillAsLoaded all pass through actOnLoaded.
 */
#include "records/model/CustomerRecords.h"

#include "records/model/CustomerTable.h"

#include <limits>

using platform::KeptPosition;
using platform::RecordStore;
using platform::RecordValues;

namespace records {
namespace {

RecordStore &store()
{
    return RecordStore::instance();
}

// Opening an open table again is harmless; a window may have closed it. The finds look names and short codes up
// in indexes of the file, which an older file gets here.
void openTable()
{
    store().OpenTable(records::TablePath());
    store().IndexFields(records::TablePath(), {records::kName, records::kShortCode});
}

void selectTable()
{
    openTable();
    store().SelectTable(records::TablePath());
}

// The first record, from the first, whose text field holds exactly the text; 0 when none does. The pointer stays.
int firstWith(int field, const QString &text)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    return store().FindByValue(field, text);
}

// What the store's check and conditional write answered, as the windows are told.
WriteOutcome outcomeOf(platform::WriteOutcome written)
{
    return platform::OutcomeAs<WriteOutcome>(written);
}

RecordValues readCurrent()
{
    // Fields 1 to 14 are read as text and field 15, the photo, as bytes, so the list holds
    // kFieldCount values in field order.
    RecordValues values;
    for (int field = 1; field < records::kFieldCount; ++field)
        values << store().ReadText(field);
    values << store().ReadBytes(records::kPhoto);
    return values;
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

RecordValues CustomerRecords::Load(int number, LoadedCustomer *loaded)
{
    RecordValues values;
    {
        // The values are read under KeptPosition first, so a field that cannot be read raises
        // before the pointer has moved.
        openTable();
        const KeptPosition kept(records::TablePath());
        store().GoTo(number);
        values = readCurrent();
        if (loaded)
            *loaded = LoadedCustomer::Of(store().RecordId(), values, store().RecordVersion());
    }
    // Only after a full read is the table selected and the pointer left on the record, the one
    // place besides Add that moves it.
    selectTable();
    store().GoTo(number);
    return values;
}

CustomerId CustomerRecords::IdAt(int number)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    return store().RecordIdAt(number);
}

int CustomerRecords::NumberOf(CustomerId id)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    return store().RecordNumberOf(id);
}

RecordValues CustomerRecords::Read(CustomerId id, LoadedCustomer *loaded)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    const int number = store().RecordNumberOf(id);
    // RecordNumberOf gives 0 for an id no longer stored, and that case returns the empty list.
    if (number == 0)
        return {};
    store().GoTo(number);
    const RecordValues values = readCurrent();
    if (loaded)
        *loaded = LoadedCustomer::Of(id, values, store().RecordVersion());
    return values;
}

void CustomerRecords::CatchUp()
{
    openTable();
    const QString previous = store().CurrentTable();
    // The customer table is selected for the refresh. Afterwards the earlier table is selected
    // again; when none was selected, the customer table stays selected.
    store().SelectTable(records::TablePath());
    store().RefreshTable();
    if (!previous.isEmpty())
        store().SelectTable(previous);
}

int CustomerRecords::FindByName(const QString &name)
{
    return firstWith(records::kName, name);
}

int CustomerRecords::FindByShortCode(const QString &typedCode)
{
    // Spaces are dropped before the look-up, so a typed "ab c" is looked up as "abc".
    return firstWith(records::kShortCode, QString(typedCode).remove(QLatin1Char(' ')));
}

void CustomerRecords::ForEachInRegion(const QString &regionText,
                                      const std::function<void(const NamedCustomer &)> &found)
{
    ForEachInRegionAfter(regionText, 0, std::numeric_limits<int>::max(), found);
}

CustomerId CustomerRecords::ForEachInRegionAfter(const QString &regionText, CustomerId after, int limit,
                                                 const std::function<void(const NamedCustomer &)> &found)
{
    // Resuming by id rather than record number keeps a stretch in place when records were added or
    // deleted. With after 0, the walk starts at the first record whose id is above 0.
    const int start = FirstNumberAfter(after);
    openTable();
    const KeptPosition kept(records::TablePath());
    int passed = 0;
    // RecordCount is read on every pass. Only the stored region loses its spaces; regionText is
    // compared as given.
    for (int n = start; n <= store().RecordCount(); ++n) {
        store().GoTo(n);
        if (store().ReadText(records::kRegion).remove(QLatin1Char(' ')) != regionText)
            continue;
        found({store().RecordId(), store().ReadText(records::kName)});
        // With limit 2 and matches at records 3 and 7 of 10, this returns record 7's id, and the
        // next stretch starts after it. A match on the last record returns 0 instead.
        // ForEachInRegion's limit of INT_MAX lets the walk run to the end.
        if (++passed == limit)
            return n < store().RecordCount() ? store().RecordId() : 0;
    }
    return 0;
}

int CustomerRecords::FirstNumberAfter(CustomerId id)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    // Record order is id order: a binary search over positions.
    int low = 1, high = store().RecordCount() + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (store().RecordIdAt(middle) > id)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

QList<NamedCustomer> CustomerRecords::NamesAt(int first, int count)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    QList<NamedCustomer> customers;
    // First 0 with count 3 yields records 1 and 2. A count of 0 or less yields an empty list.
    const int last = std::min(store().RecordCount(), first + count - 1);
    for (int n = std::max(first, 1); n <= last; ++n) {
        store().GoTo(n);
        customers.append({store().RecordId(), store().ReadText(records::kName)});
    }
    return customers;
}

QList<NamedCustomer> CustomerRecords::AllNames()
{
    openTable();
    const KeptPosition kept(records::TablePath());
    QList<NamedCustomer> customers;
    const int count = store().RecordCount();
    customers.reserve(count);
    for (int n = 1; n <= count; ++n) {
        store().GoTo(n);
        customers.append({store().RecordId(), store().ReadText(records::kName)});
    }
    return customers;
}

QString CustomerRecords::TooltipText(CustomerId id)
{
    openTable();
    const KeptPosition kept(records::TablePath());
    const int number = store().RecordNumberOf(id);
    if (number == 0)
        return {};
    // The captions follow fields 1 to 14 in order. The photo, field 15, gets no line.
    static const char *const captions[] = {"客户名：",    "客户地址：",  "联系人：",   "联系电话：", "联系手机：",
                                           "公司电话1：", "公司电话2：", "公司传真：", "网页：",     "电子邮件：：",
                                           "区域：",      "邮政编码：",  "拼音简码：", "备注："};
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
    // The reader reads whatever record the pointer stands on, so it gives record n's fields only
    // during that call of visit.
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
    store().CopyRecords(targetPath, {}, fieldNames);
}

LoadedCustomer CustomerRecords::Add(const RecordValues &values)
{
    // AddRecord writes into the selected table, so the customer table is selected first. The new
    // record is left current, and the LoadedCustomer is built from the values passed in.
    selectTable();
    store().AddRecord(values);
    return LoadedCustomer::Of(store().RecordId(), values, store().RecordVersion());
}

WriteOutcome CustomerRecords::actOnLoaded(const LoadedCustomer &loaded,
                                          const std::function<platform::WriteOutcome()> &write)
{
    // A window with nothing loaded gets NotLoaded without the store being touched.
    if (!loaded.isLoaded())
        return WriteOutcome::NotLoaded;
    openTable();
    return outcomeOf(write());
}

WriteOutcome CustomerRecords::StillAsLoaded(const LoadedCustomer &loaded)
{
    return actOnLoaded(loaded, [&] { return platform::CompareWithStored(records::TablePath(), loaded); });
}

void CustomerRecords::AddEach(const std::function<bool(RecordValues &)> &next)
{
    selectTable();
    store().AddRecords(next);
}

WriteOutcome CustomerRecords::Change(LoadedCustomer &loaded, const RecordValues &values)
{
    return actOnLoaded(loaded, [&] { return platform::ModifyLoaded(records::TablePath(), loaded, values); });
}

WriteOutcome CustomerRecords::Delete(const LoadedCustomer &loaded)
{
    return actOnLoaded(loaded, [&] { return platform::DeleteLoaded(records::TablePath(), loaded); });
}

} // namespace records
