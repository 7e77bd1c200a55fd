/*
 * Defines the program-wide strings declared in the header; each starts empty.
 */
#include "app/SharedValues.h"

namespace shared {

QString ProgramTitle;
QString DataFolder;
QString ProgramFolder;
QString OperatorName;
QString CompanyName;
QString CompanyAddress;
QString CompanyPhone1;
QString ContactPerson;

} // namespace shared
