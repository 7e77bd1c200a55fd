#include "platform/store/api/LoadedRecord.h"

#include <QCryptographicHash>

namespace platform {
namespace {

RecordStore &store()
{
    return RecordStore::instance();
}

// Finds the loaded record by its id, makes it current and reads it anew from its backend.
WriteOutcome refreshLoaded(const LoadedRecord &loaded)
{
    const int number = loaded.isLoaded() ? store().RecordNumberOf(loaded.id) : 0;
    if (number == 0)
        return WriteOutcome::Gone;
    store().GoTo(number);
    if (!store().RefreshRecord())
        return WriteOutcome::Gone;
    if (LoadedRecord::Of(loaded.id, ReadCurrentRecord()).fingerprint != loaded.fingerprint)
        return WriteOutcome::Changed;
    return WriteOutcome::Written;
}

// A record found gone or changed tells that others wrote the table: its ids are brought up to date, so that the
// window that is told reads the table as it is now. The pointer stays on its record while that is still stored
// (RefreshTable's own promise); the current table stays.
WriteOutcome takeInOthersWrites(const QString &path, WriteOutcome refused)
{
    const QString previous = store().CurrentTable();
    store().SelectTable(path);
    store().RefreshTable();
    if (!previous.isEmpty())
        store().SelectTable(previous);
    return refused;
}

// The check, and the record made current in the current table when it may be written.
WriteOutcome checkBeforeWrite(const QString &path, const LoadedRecord &loaded)
{
    if (const WriteOutcome stored = CompareWithStored(path, loaded); stored != WriteOutcome::Written)
        return stored;
    store().SelectTable(path);
    store().GoTo(store().RecordNumberOf(loaded.id));
    return WriteOutcome::Written;
}

} // namespace

// A text read back as null or empty is the same text.
LoadedRecord LoadedRecord::Of(qint64 id, const RecordValues &values, qint64 version)
{
    if (id <= 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QVariant &value : values) {
        const QByteArray bytes =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        const qint64 size = bytes.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
        hash.addData(bytes);
    }
    return {id, hash.result(), version};
}

RecordValues ReadCurrentRecord()
{
    RecordValues values;
    for (int field = 1; field <= store().FieldCount(); ++field)
        values << store().ReadField(field);
    return values;
}

LoadedRecord LoadRecordAt(const QString &path, int number, RecordValues *values)
{
    const KeptPosition kept(path);
    store().GoTo(number);
    const RecordValues read = ReadCurrentRecord();
    if (values)
        *values = read;
    return LoadedRecord::Of(store().RecordId(), read, store().RecordVersion());
}

WriteOutcome CompareWithStored(const QString &path, const LoadedRecord &loaded)
{
    WriteOutcome stored;
    {
        const KeptPosition kept(path);
        stored = refreshLoaded(loaded);
    }
    return stored == WriteOutcome::Written ? stored : takeInOthersWrites(path, stored);
}

WriteOutcome ModifyLoaded(const QString &path, LoadedRecord &loaded, const RecordValues &values)
{
    if (const WriteOutcome checked = checkBeforeWrite(path, loaded); checked != WriteOutcome::Written)
        return checked;
    if (const WriteOutcome written = store().ModifyRecordIf(loaded.version, values); written != WriteOutcome::Written)
        return takeInOthersWrites(path, written);
    loaded = LoadedRecord::Of(loaded.id, values, store().RecordVersion()); // as the server stored it
    return WriteOutcome::Written;
}

WriteOutcome DeleteLoaded(const QString &path, const LoadedRecord &loaded)
{
    if (const WriteOutcome checked = checkBeforeWrite(path, loaded); checked != WriteOutcome::Written)
        return checked;
    if (const WriteOutcome written = store().DeleteRecordIf(loaded.version); written != WriteOutcome::Written)
        return takeInOthersWrites(path, written);
    store().PurgeDeleted();
    return WriteOutcome::Written;
}

} // namespace platform
