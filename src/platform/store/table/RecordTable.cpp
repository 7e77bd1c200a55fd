/*
 * Implements the backend-independent part of a record table: mapping between 1-based record
 * numbers and stored ids, and checking field numbers and written values against the field
 * definitions before a backend acts. recordOf relies on m_ids staying ascending. keepIndex
 * remembers each field it was asked about, so a text field's index is made at most once per open.
 */
#include "platform/store/table/RecordTable.h"

#include <QDir>

#include <algorithm>

namespace platform {

RecordTable::~RecordTable() = default;

qint64 RecordTable::idAt(int record) const
{
    // Record 1 is m_ids[0]; record 0 or a number past the end yields id 0 instead of raising.
    return record >= 1 && record <= recordCount() ? m_ids[size_t(record) - 1] : 0;
}

int RecordTable::recordOf(qint64 id) const
{
    // For ids {3,7,9}, id 7 is found at index 1 and gives record 2, while id 8 lands on 9 and
    // answers 0.
    const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return found != m_ids.end() && *found == id ? int(found - m_ids.begin()) + 1 : 0;
}

bool RecordTable::hasBytes() const
{
    for (const FieldDef &f : m_fields)
        if (f.type == FieldType::Bytes)
            return true;
    return false;
}

void RecordTable::checkField(int field) const
{
    // Field numbers also count from 1, so a 3-field table accepts 1..3 and raises on 0 or 4.
    if (field < 1 || field > int(m_fields.size()))
        throw PlatformError(QStringLiteral("字段序号 %1 超出范围（数据表 %2 共 %3 个字段）")
                                .arg(field)
                                .arg(QDir::toNativeSeparators(m_path))
                                .arg(m_fields.size()));
}

void RecordTable::checkTextField(int field) const
{
    // The range check comes first, so the type lookup below never indexes outside m_fields.
    checkField(field);
    if (m_fields[size_t(field) - 1].type != FieldType::Text)
        throw PlatformError(
            QStringLiteral("字段 %1（%2）不是文本字段").arg(field).arg(m_fields[size_t(field) - 1].name));
}

void RecordTable::keepIndex(int field)
{
    if (m_indexAsked.count(field))
        return;
    checkField(field);
    // Recorded before makeIndex runs, so an index that fails to build is not tried again during
    // this open.
    m_indexAsked.insert(field);
    if (m_fields[size_t(field) - 1].type == FieldType::Text)
        makeIndex(field);
}

void RecordTable::checkValues(const RecordValues &values) const
{
    // Exactly one value per field is required, in field order.
    if (values.size() != qsizetype(m_fields.size()))
        throw PlatformError(QStringLiteral("写入数据表 %1 的值有 %2 个，应为 %3 个")
                                .arg(QDir::toNativeSeparators(m_path))
                                .arg(values.size())
                                .arg(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const bool wantBytes = m_fields[i].type == FieldType::Bytes;
        const QMetaType::Type got = QMetaType::Type(values[qsizetype(i)].typeId());
        // A null QVariant passes for either kind; an int given for a text field raises with its
        // 1-based field number.
        const bool ok = wantBytes ? got == QMetaType::QByteArray || !values[qsizetype(i)].isValid()
                                  : got == QMetaType::QString || !values[qsizetype(i)].isValid();
        if (!ok)
            throw PlatformError(QStringLiteral("写入数据表 %1 的第 %2 个字段类型不符")
                                    .arg(QDir::toNativeSeparators(m_path))
                                    .arg(i + 1));
    }
}

} // namespace platform
