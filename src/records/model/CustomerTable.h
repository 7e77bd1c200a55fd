#pragma once
// The customer table "khb.edb": fifteen fields used by position, fourteen texts and the photo bytes.
#include "platform/store/api/RecordStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace records {

constexpr int kFieldCount = 15;
constexpr int kName = 1;
constexpr int kRegion = 11;
constexpr int kShortCode = 13;
constexpr int kPhoto = 15;

// The titles of fields 1 to 14 ("客户名称" ... "备注"), the words the whole program uses for them.
const QStringList &FieldTitles();
std::vector<platform::FieldDef> TableFields();
inline const QString kTableFile = QStringLiteral("khb.edb");
QString TablePath(); // DataFolder + kTableFile

} // namespace records
