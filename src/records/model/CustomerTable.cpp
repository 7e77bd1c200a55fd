/*
 * Defines the customer table's layout. The fourteen text fields take FieldTitles' order and the
 * photo bytes come last, so the field numbers kName, kRegion, kShortCode and kPhoto match these
 * positions. TablePath places kTableFile in the data folder.
 */
#include "records/model/CustomerTable.h"

#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"

namespace records {

const QStringList &FieldTitles()
{
    static const QStringList titles = {"客户名称",  "客户地址",  "联系人",   "联系电话", "联系人手机",
                                       "公司电话1", "公司电话2", "公司传真", "网页",     "电子邮件",
                                       "所属地区",  "邮政编码",  "拼音简码", "备注"};
    return titles;
}

std::vector<platform::FieldDef> TableFields()
{
    std::vector<platform::FieldDef> fields;
    for (const QString &title : FieldTitles())
        fields.push_back({title, platform::FieldType::Text});
    fields.push_back({QStringLiteral("相片"), platform::FieldType::Bytes});
    return fields;
}

QString TablePath()
{
    return platform::DataFolder() + kTableFile;
}

} // namespace records
