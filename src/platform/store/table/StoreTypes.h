#pragma once
// The values the record store deals in, shared by its face and both backends: field definitions, the values of a
// record, a condition on the current record and the answer of a conditional write.
#include "platform/system/PlatformError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace platform {

enum class FieldType { Text, Bytes };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
};

// A record value per field, in field order: QString for text fields, QByteArray for byte fields.
using RecordValues = QVariantList;

// A condition reads the record under test through the store's ReadField and answers yes or no.
using RecordCondition = std::function<bool()>;

// How the values of a field are compared when the table keeps them unique: exactly, or with every space (" " and
// the ideographic space U+3000) removed.
enum class UniqueKey { Exact, WithoutSpaces };
// The key of a text column in SQL (SQLite's and PostgreSQL's alike).
inline QString UniqueKeyOf(const QString &column, UniqueKey key)
{
    if (key == UniqueKey::Exact)
        return column;
    return QStringLiteral("replace(replace(%1, ' ', ''), '%2', '')").arg(column, QString(QChar(0x3000)));
}

// Raised when an add or change would store a value whose key another record of the table holds: nothing written.
class DuplicateValueError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The answer of a conditional write.
enum class WriteOutcome {
    Written,
    Gone,    // no record of that id is stored any more: nothing written
    Changed, // the stored record's version moved on since it was read: nothing written
};

} // namespace platform
