// Writes the program's icon as a PNG file, for the desktop entry that ./run installs:
//     tallyfern-icon <file.png>
#include "platform/widgets/ProgramIcon.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.png>\n", argv[0]);
        return 2;
    }
    return platform::ProgramIcon().pixmap(48, 48).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
