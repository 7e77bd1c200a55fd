/*
 * Storage for the run-wide shared texts declared in the header; each starts as the empty text.
 */
#include "platform/system/SharedValues.h"

namespace platform {

QString ProgramTitle;
QString OperatorName;
QString CompanyName;
QString CompanyAddress;
QString CompanyPhone1;
QString ContactPerson;

} // namespace platform
