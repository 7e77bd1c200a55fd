#pragma once
// The small table the record-store tests share: a name, a city and a photo, and the names a store holds in order.
#include "platform/store/api/RecordStore.h"

#include <QStringList>

namespace storetest {

inline std::vector<platform::FieldDef> nameCityPhoto()
{
    using platform::FieldType;
    return {{"名称", FieldType::Text}, {"城市", FieldType::Text}, {"相片", FieldType::Bytes}};
}

inline platform::RecordValues row(const QString &name, const QString &city = {}, const QByteArray &photo = {})
{
    return {name, city, photo};
}

inline QStringList names(platform::RecordStore &store)
{
    QStringList result;
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        result << store.ReadText(1);
    }
    return result;
}

} // namespace storetest
