#include "printing/CompanyDetails.h"

#include "platform/ProgramServices.h"
#include "platform/SharedValues.h"

namespace printing {

CompanySnapshot MainWindowSnapshot()
{
    return {platform::CompanyName, platform::CompanyAddress, platform::CompanyPhone1, platform::ContactPerson};
}

QString DataFile(const QString &name)
{
    return platform::DataFolder() + name;
}

} // namespace printing
