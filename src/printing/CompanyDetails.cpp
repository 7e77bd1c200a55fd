/*
 * Gathers the shared company values into a snapshot and builds data-folder paths. The name is
 * appended to DataFolder() as it stands, with no separator added.
 */
#include "printing/CompanyDetails.h"

#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"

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
