#pragma once
// The region table "qyb.edb": name, short code, level name and parent name, all text, used by position.
#include "platform/store/api/RecordStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace regions {

constexpr int kName = 1;
constexpr int kShortCode = 2;
constexpr int kLevel = 3;
constexpr int kParent = 4;

// "一级子项" ... "五级子项"
const QStringList &LevelNames();
std::vector<platform::FieldDef> TableFields();
inline const QString kTableFile = QStringLiteral("qyb.edb");
QString TablePath(); // DataFolder + kTableFile

} // namespace regions
