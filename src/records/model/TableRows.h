#pragma once
// Reading whole records of any table file by record number: for a grid, an export or a window that shows one row,
// and record by record for a printout. Every read leaves the store as it found it: the table that was current is
// current again and the record pointer of the table read stands where it stood, so a view never moves the customer
// the record panel shows.
#include "platform/store/api/RecordStore.h"

#include <QString>

#include <optional>
#include <vector>

namespace records {

struct TableShape {
    std::vector<platform::FieldDef> fields;
    int records = 0;
};

// A table read record by record while the reading lasts; the current table and the table's record pointer are
// put back when it ends, whatever happened while reading. A table that no table module keeps open (the query
// result, the print selection) is opened for the reading and closed again afterwards, unless told to refuse one
// that is not open (PlatformError, as the store raises).
class TableReading {
public:
    enum class WhenClosed { Open, Refuse };
    explicit TableReading(const QString &path, WhenClosed whenClosed = WhenClosed::Open);
    ~TableReading();
    TableReading(const TableReading &) = delete;
    TableReading &operator=(const TableReading &) = delete;

    int recordCount() const { return m_store.RecordCount(); }
    int fieldCount() const { return m_store.FieldCount(); }
    QString fieldName(int n) const { return m_store.FieldName(n); }
    bool isText(int n) const { return m_store.FieldTypeOf(n) == platform::FieldType::Text; }
    TableShape shape() const;
    void goTo(int record) { m_store.GoTo(record); }
    QString text(int field) { return m_store.ReadText(field); } // raises PlatformError on a byte field
    QByteArray bytes(int field) { return m_store.ReadBytes(field); }
    // The values of the record gone to, in field order; byte fields are read only when withBytes is true and are
    // empty otherwise.
    platform::RecordValues values(bool withBytes);
    qint64 recordId(int record) { return m_store.RecordIdAt(record); }

private:
    platform::RecordStore &m_store;
    QString m_path;
    bool m_wasOpen;
    std::optional<platform::KeptPosition> m_kept;
};

// One read of an open table each; PlatformError when it is not open.
// The fields and the record count.
TableShape ReadTableShape(const QString &path);
// The values of one record (1..RecordCount), as TableReading::values gives them.
platform::RecordValues ReadTableRecord(const QString &path, int record, bool withBytes);
// The id of one record (1..RecordCount); 0 outside. A copy of the customer table keeps the customers' ids, so a row
// of the query result names its customer.
qint64 ReadTableRecordId(const QString &path, int record);

} // namespace records
