#pragma once
#include <QIcon>

// The program's icon (a fern frond), drawn by the program; also the tray icon.
QIcon ProgramIcon();
