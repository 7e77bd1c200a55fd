#pragma once
// Pieces the backup and restore windows share: the animated picture at their top, and a progress bar that
// follows long work done on the window thread.
#include "maintenance/BackupSet.h"

#include <QRect>

class QLabel;
class QProgressBar;
class QWidget;

namespace maintenance {

// A picture box playing one of the windows' animated pictures (":/maintenance/backup.gif" or "restore.gif").
QLabel *MakeAnimatedPicture(QWidget *parent, const char *name, const QRect &geometry, const QString &picture);

// Sets the bar to each percentage reported and, at most every few hundredths of a second, lets pending window
// events run, so that windows repaint and stay usable while the work goes on.
PercentDone ProgressOn(QProgressBar *bar);

} // namespace maintenance
