// Writes the program's icon as a PNG file of the given size (48 pixels unless told), for the desktop entry that
// ./run installs and the icon theme of the package:
//     tallyfern-icon <file.png> [<size>]
#include "platform/system/ProgramServices.h"
#include "platform/widgets/ProgramIcon.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int size = argc == 3 ? QByteArray(argv[2]).toInt() : 48;
    if (argc < 2 || argc > 3 || size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: %s <file.png> [<size in pixels, 1 to 1024>]\n", argv[0]);
        return 2;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!platform::ProgramIconPicture(size).save(&buffer, "PNG"))
        return 1;
    return platform::WriteWholeFile(QString::fromLocal8Bit(argv[1]), png) ? 0 : 1;
}
