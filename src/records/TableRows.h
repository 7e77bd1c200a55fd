#pragma once
// Reading whole records of any table file by record number, for a grid, an export or a window that shows one
// row. Every read leaves the store as it found it: the table that was current is current again and the record
// pointer of the table read stands where it stood, so a view never moves the customer the record panel shows.
#include "platform/RecordStore.h"

#include <QString>

#include <vector>

namespace records {

// Selects a table for the lifetime of the object and then puts back the current table and that table's record
// pointer. The table must be open.
class KeptPosition {
public:
    explicit KeptPosition(const QString &path);
    ~KeptPosition();
    KeptPosition(const KeptPosition &) = delete;
    KeptPosition &operator=(const KeptPosition &) = delete;

private:
    QString m_path;
    QString m_previous;
    int m_pointer = 0;
};

struct TableShape {
    std::vector<platform::FieldDef> fields;
    int records = 0;
};

// The fields and the record count of an open table.
TableShape ReadTableShape(const QString &path);

// The values of one record (1..RecordCount) of an open table in field order; byte fields are read only when
// withBytes is true and are empty otherwise.
platform::RecordValues ReadTableRecord(const QString &path, int record, bool withBytes);

} // namespace records
