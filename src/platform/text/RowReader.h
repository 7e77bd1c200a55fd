#pragma once
// A table of texts read row by row from a file, so that a file of any length is read in constant memory.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

class RowReader {
public:
    virtual ~RowReader() = default;
    // The next row that holds any text; false at the end of the file or when reading failed (error() then says
    // why, in words for the operator).
    virtual bool next(QStringList &row) = 0;
    virtual QString error() const = 0;
    // How much of the file has been read, from 0 to 1.
    virtual double progress() const = 0;
    // A caller that needs only some columns (numbers from 0) may say so; a reader may then leave the others empty.
    virtual void decodeOnly(const QList<int> &columns) { Q_UNUSED(columns); }
};

// Limits that keep a hostile file from exhausting memory: every reader refuses a row with more columns or a
// single value with more text.
constexpr int kMaxColumns = 1000;
constexpr int kMaxValueBytes = 1 << 20;

} // namespace platform
