#include "records/TableRows.h"

using platform::FieldType;
using platform::KeptPosition;
using platform::RecordStore;
using platform::RecordValues;

namespace records {

TableShape ReadTableShape(const QString &path)
{
    auto &store = RecordStore::instance();
    const KeptPosition kept(path);
    TableShape shape;
    for (int n = 1; n <= store.FieldCount(); ++n)
        shape.fields.push_back({store.FieldName(n), store.FieldTypeOf(n)});
    shape.records = store.RecordCount();
    return shape;
}

RecordValues ReadTableRecord(const QString &path, int record, bool withBytes)
{
    auto &store = RecordStore::instance();
    const KeptPosition kept(path);
    store.GoTo(record);
    RecordValues values;
    for (int n = 1; n <= store.FieldCount(); ++n) {
        if (store.FieldTypeOf(n) == FieldType::Text)
            values << store.ReadField(n);
        else
            values << (withBytes ? store.ReadField(n) : QVariant(QByteArray()));
    }
    return values;
}

qint64 ReadTableRecordId(const QString &path, int record)
{
    const KeptPosition kept(path);
    return RecordStore::instance().RecordIdAt(record);
}

} // namespace records
