#pragma once
// The accessory programs of the desktop that the main window starts (calculator, text editor, a
// minesweeper game, a music player), the system-information program of the About window, and the help file.
#include <QList>
#include <QString>
#include <QStringList>

struct AccessoryProgram {
    QString menuCaption;    // the item of the menu "&F.程序"
    QStringList candidates; // well-known programs of the kind, in order of preference
    QString operationText;  // written into the status bar once the program started
    QString kind;           // what the operator is told to install when none is: "计算器程序"
};

// The four accessories in the order of their menu items.
const QList<AccessoryProgram> &AccessoryPrograms();
// Programs that show what the computer is made of, in order of preference.
const QStringList &SystemInformationPrograms();

// Starts the first candidate that is installed, without waiting for it; returns whether one started.
bool LaunchProgram(const QStringList &candidates);
// Starts the program; when none of its candidates starts, tells the operator in the status bar which kind of
// program to install. Returns whether one started.
bool LaunchOrSayWhatToInstall(const QStringList &candidates, const QString &kind);

// The user's guide that comes with the program: "帮助.html" beside the program, or in /usr/share/tallyfern when the
// program runs from the package (platform::InstalledFilesFolder).
QString HelpFile();
// Opens the guide in the desktop's browser; nothing when it is missing. The program's own help window
// (HelpWindow) needs no browser.
void OpenHelpFile();
