/*
 * Every read holds a KeptPosition for its whole body, so the store is restored when the read
 * returns and also when a store call throws.
 */
#include "records/TableRows.h"

using platform::FieldType;
using platform::RecordStore;
using platform::RecordValues;

namespace records {

KeptPosition::KeptPosition(const QString &path) : m_path(path)
{
    auto &store = RecordStore::instance();
    m_previous = store.CurrentTable();
    store.SelectTable(path);
    m_pointer = store.RecordNumber();
}

// Nothing here may throw: the tables are still open, so selecting them again cannot fail.
KeptPosition::~KeptPosition()
{
    auto &store = RecordStore::instance();
    // The pointer is restored while that table is selected, and only then is the earlier table
    // selected again; with no earlier table the table read stays current.
    if (store.IsOpen(m_path)) {
        store.SelectTable(m_path);
        store.GoTo(m_pointer);
    }
    if (!m_previous.isEmpty() && store.IsOpen(m_previous))
        store.SelectTable(m_previous);
}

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
        // Non-text fields yield an empty QByteArray unless withBytes is set, so the values still
        // line up one per field.
        if (store.FieldTypeOf(n) == FieldType::Text)
            values << store.ReadField(n);
        else
            values << (withBytes ? store.ReadField(n) : QVariant(QByteArray()));
    }
    return values;
}

} // namespace records
