#pragma once
// Reading a table file that no table module owns (the query result, the print selection) record by record for
// a printout. The table is opened when it is not open yet (and closed again afterwards); the record store's
// current table and the table's own record pointer are left where they were, whatever happens while reading.
#include "platform/store/RecordStore.h"

#include <QString>

#include <optional>

namespace printing {

class TableReading {
public:
    explicit TableReading(const QString &path);
    ~TableReading();
    TableReading(const TableReading &) = delete;
    TableReading &operator=(const TableReading &) = delete;

    int recordCount() const { return m_store.RecordCount(); }
    int fieldCount() const { return m_store.FieldCount(); }
    QString fieldName(int n) const { return m_store.FieldName(n); }
    bool isText(int n) const { return m_store.FieldTypeOf(n) == platform::FieldType::Text; }
    void goTo(int record) { m_store.GoTo(record); }
    QString text(int field) { return m_store.ReadText(field); } // raises PlatformError on a byte field
    QByteArray bytes(int field) { return m_store.ReadBytes(field); }

private:
    platform::RecordStore &m_store;
    QString m_path;
    bool m_wasOpen;
    std::optional<platform::KeptPosition> m_kept;
};

} // namespace printing
