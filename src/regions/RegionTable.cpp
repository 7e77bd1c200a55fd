/*
 * Supplies the region table's fixed description: the five level names in order, the four text
 * fields in the order positions 1 to 4 (kName to kParent) address, and the table's path.
 */
#include "regions/RegionTable.h"

#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"

namespace regions {

const QStringList &LevelNames()
{
    static const QStringList names = {"一级子项", "二级子项", "三级子项", "四级子项", "五级子项"};
    return names;
}

std::vector<platform::FieldDef> TableFields()
{
    return {{"区域名称", platform::FieldType::Text},
            {"拼音简码", platform::FieldType::Text},
            {"子项等级", platform::FieldType::Text},
            {"所属区域", platform::FieldType::Text}};
}

QString TablePath()
{
    return platform::DataFolder() + kTableFile;
}

} // namespace regions
