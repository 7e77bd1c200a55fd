#include "printing/CompanyDetails.h"

#include "platform/IniFile.h"
#include "platform/ProgramServices.h"

namespace printing {

QString DataFile(const QString &name) { return platform::RunDirectory() + "data/" + name; }

QString ReadCompanyKey(const char *key)
{
    return platform::IniFile::Read(DataFile("khda.ini"), "jbxx", QString::fromLatin1(key));
}

} // namespace printing
