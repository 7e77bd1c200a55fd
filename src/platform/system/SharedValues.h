#pragma once
// Values shared by the whole program for one run. Each is written only by the window named beside it.
#include <QString>

namespace platform {

inline const QString kProgramTitleText = QStringLiteral("Tallyfern管理V2.10版");

extern QString ProgramTitle; // set by start-up
extern QString OperatorName; // set by the login and the operator switch

// Company snapshot taken when the main window is created; read by the printouts.
extern QString CompanyName;
extern QString CompanyAddress;
extern QString CompanyPhone1;
extern QString ContactPerson;

} // namespace platform
