/*
 * Storage for program-wide strings such as the title and company details.
 */
#include "platform/SharedValues.h"

namespace shared {

QString ProgramTitle;
QString OperatorName;
QString CompanyName;
QString CompanyAddress;
QString CompanyPhone1;
QString ContactPerson;

} // namespace shared
