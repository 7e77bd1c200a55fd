#pragma once
#include <QIcon>

namespace platform {

// The program's icon (a fern frond), drawn by the program; also the tray icon.
QIcon ProgramIcon();
// The icon drawn anew at the size, square, for the desktop's icon theme at any of its sizes.
QPixmap ProgramIconPicture(int size);

} // namespace platform
