#pragma once
// Reading whole records of any table file by record number, for a grid, an export or a window that shows one
// row. Every read leaves the store as it found it: the table that was current is current again and the record
// pointer of the table read stands where it stood, so a view never moves the customer the record panel shows.
#include "platform/store/RecordStore.h"

#include <QString>

#include <vector>

namespace records {

struct TableShape {
    std::vector<platform::FieldDef> fields;
    int records = 0;
};

// The fields and the record count of an open table.
TableShape ReadTableShape(const QString &path);

// The values of one record (1..RecordCount) of an open table in field order; byte fields are read only when
// withBytes is true and are empty otherwise.
platform::RecordValues ReadTableRecord(const QString &path, int record, bool withBytes);

// The id of one record (1..RecordCount) of an open table; 0 outside. A copy of the customer table keeps the
// customers' ids, so a row of the query result names its customer.
qint64 ReadTableRecordId(const QString &path, int record);

} // namespace records
