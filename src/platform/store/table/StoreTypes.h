#pragma once
// The values the record store deals in, shared by its face and both backends: field definitions, the values of a
// record, a condition on the current record and the answer of a conditional write.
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

// The answer of a conditional write.
enum class WriteOutcome {
    Written,
    Gone,    // no record of that id is stored any more: nothing written
    Changed, // the stored record's version moved on since it was read: nothing written
};

} // namespace platform
