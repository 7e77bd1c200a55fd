#pragma once
// The accessory programs of the desktop that the main window starts (calculator, text editor, a
// minesweeper game, a music player), the system-information program of the About window, and the help.
#include <QList>
#include <QString>
#include <QStringList>

struct AccessoryProgram {
    QString menuCaption;   // the item of the menu "&F.程序"
    QStringList candidates; // well-known programs of the kind, in order of preference
    QString operationText; // written into the status bar after the start, whatever happened
};

// The four accessories in the order of their menu items.
const QList<AccessoryProgram> &AccessoryPrograms();
// Programs that show what the computer is made of, in order of preference.
const QStringList &SystemInformationPrograms();

// Starts the first candidate that is installed, without waiting for it; nothing when none is. The outcome
// is not looked at and nothing is shown.
void LaunchProgram(const QStringList &candidates);

// The user's guide beside the program: the run directory + "帮助.html".
QString HelpFile();
// Opens the guide in the desktop's browser; nothing when it is missing.
void OpenHelpFile();
