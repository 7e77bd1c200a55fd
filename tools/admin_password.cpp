// Sets the administrator password of an installed program folder: stores its salted hash in the settings file.
//     tallyfern-admin-password [<program folder>]
// Without a folder: the program's own, as the program beside it would use it (the user's own folder when
// installed from the package).
#include "platform/system/ProgramServices.h"
#include "users/AdminPassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

QString readHidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    static QTextStream in(stdin); // one stream for both prompts: it buffers what it reads
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool ownFolder = app.arguments().size() < 2;
    const QString folder = QDir::cleanPath(ownFolder ? platform::ProgramFolder() : app.arguments().at(1)) + '/';
    if (ownFolder && !platform::MakeProgramFolder()) {
        std::fprintf(stderr, "The program folder %s could not be made; nothing was changed.\n", qPrintable(folder));
        return 1;
    }
    const QString first = readHidden("New administrator password: ");
    const QString second = readHidden("Repeat it: ");
    if (first.isEmpty() || first != second) {
        std::fputs("The passwords are empty or differ; nothing was changed.\n", stderr);
        return 1;
    }
    if (!users::SetAdminPassword(folder, first)) {
        std::fputs("The settings file could not be written; nothing was changed.\n", stderr);
        return 1;
    }
    std::fprintf(stderr, "The administrator password was changed (in %s).\n", qPrintable(users::SettingsFile(folder)));
    return 0;
}
