#pragma once
// Customers for the printing tests: field f of customer k holds "k-f" (the name "客户k"), so every printed
// cell tells which customer and field it came from.
#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "printing/CompanyDetails.h"
#include "records/model/CustomerTable.h"
#include "support/TestSupport.h"

#include <QString>

inline QString FieldValue(int k, int field)
{
    return field == records::kName ? QStringLiteral("客户%1").arg(k) : QStringLiteral("%1-%2").arg(k).arg(field);
}

inline platform::RecordValues Customer(int k, const QByteArray &photo = {})
{
    platform::RecordValues values;
    for (int field = 1; field <= 14; ++field)
        values << FieldValue(k, field);
    values << photo;
    return values;
}

inline void AddCustomers(int count)
{
    QList<platform::RecordValues> customers;
    for (int k = 1; k <= count; ++k)
        customers << Customer(k);
    AddRecords(records::TablePath(), customers);
}

// Writes the company file: name, address, telephone 1, contact, contact's telephone.
inline void WriteCompanyFile(const QStringList &values)
{
    using platform::CompanyKey;
    const CompanyKey keys[] = {CompanyKey::Name, CompanyKey::Address, CompanyKey::Phone1, CompanyKey::ContactPerson,
                               CompanyKey::ContactPhone};
    for (int i = 0; i < 5; ++i)
        platform::CompanyInfo::Write(keys[i], values.value(i));
}
