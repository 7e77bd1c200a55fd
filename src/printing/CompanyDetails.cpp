#include "printing/CompanyDetails.h"

#include "platform/ProgramServices.h"
#include "platform/SharedValues.h"

namespace printing {

CompanySnapshot MainWindowSnapshot()
{
    return {shared::CompanyName, shared::CompanyAddress, shared::CompanyPhone1, shared::ContactPerson};
}

QString DataFile(const QString &name)
{
    return platform::DataFolder() + name;
}

} // namespace printing
