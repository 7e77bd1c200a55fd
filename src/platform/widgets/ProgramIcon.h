#pragma once
#include <QIcon>

namespace platform {

// The program's icon (a fern frond), drawn by the program; also the tray icon.
QIcon ProgramIcon();

} // namespace platform
