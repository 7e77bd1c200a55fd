#pragma once
// Pieces the backup and restore windows share: the animated picture at their top, and a progress bar that
// follows long work done on the window thread.
#include "maintenance/BackupSet.h"

#include <QRect>

#include <initializer_list>

class QLabel;
class QProgressBar;
class QWidget;

namespace maintenance {

// A picture box playing one of the windows' animated pictures (":/maintenance/backup.gif" or "restore.gif").
QLabel *MakeAnimatedPicture(QWidget *parent, const char *name, const QRect &geometry, const QString &picture);

// An error box with the title "错误！".
void ShowErrorBox(const QString &text);
// While another backup or restore uses the staging folder: says so in a box and answers true.
bool RefusedWhileBusy();
// While a window works its own controls rest, so the work can be neither started twice nor closed under its feet.
void SetControlsEnabled(std::initializer_list<QWidget *> controls, bool enabled);

// Sets the bar to each percentage reported and, at most every few hundredths of a second, lets pending window
// events run, so that windows repaint and stay usable while the work goes on.
PercentDone ProgressOn(QProgressBar *bar);

} // namespace maintenance
