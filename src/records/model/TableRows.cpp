/*
 * Implements the table reading declared in the header. The constructor notes whether the store
 * already had the path open, opens it only when asked, and then takes a KeptPosition on it. The
 * destructor drops that position before closing a table the reading opened. Each free function
 * builds a short-lived reading that refuses a closed table and returns one result from it.
 */
#include "records/model/TableRows.h"

using platform::RecordValues;
using WhenClosed = records::TableReading::WhenClosed;

namespace records {

TableReading::TableReading(const QString &path, WhenClosed whenClosed)
    : m_store(platform::RecordStore::instance()), m_path(path), m_wasOpen(m_store.IsOpen(path))
{
    if (whenClosed == WhenClosed::Open)
        m_store.OpenTable(path);
    m_kept.emplace(path);
}

TableReading::~TableReading()
{
    // The kept position is released first, so the pointer and the current table are put back while
    // the table is still open.
    m_kept.reset();
    if (!m_wasOpen)
        m_store.CloseTable(m_path);
}

TableShape TableReading::shape() const
{
    TableShape shape;
    for (int n = 1; n <= fieldCount(); ++n)
        shape.fields.push_back({fieldName(n), m_store.FieldTypeOf(n)});
    shape.records = recordCount();
    return shape;
}

RecordValues TableReading::values(bool withBytes)
{
    RecordValues values;
    for (int n = 1; n <= fieldCount(); ++n) {
        if (isText(n))
            values << m_store.ReadField(n);
        else
            values << (withBytes ? m_store.ReadField(n) : QVariant(QByteArray()));
    }
    return values;
}

TableShape ReadTableShape(const QString &path)
{
    return TableReading(path, WhenClosed::Refuse).shape();
}

RecordValues ReadTableRecord(const QString &path, int record, bool withBytes)
{
    TableReading reading(path, WhenClosed::Refuse);
    reading.goTo(record);
    return reading.values(withBytes);
}

qint64 ReadTableRecordId(const QString &path, int record)
{
    return TableReading(path, WhenClosed::Refuse).recordId(record);
}

} // namespace records
