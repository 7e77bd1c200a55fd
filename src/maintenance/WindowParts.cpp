/*
 * Implements the window helpers shared by backup and restore. The progress callback updates its
 * bar through a guarded pointer and limits event processing with one timer that every copy of the
 * callback shares.
 */
#include "maintenance/WindowParts.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>

#include <memory>

// The resource must be initialised outside any namespace.
static void initialisePictures()
{
    Q_INIT_RESOURCE(maintenance);
}

namespace maintenance {

QLabel *MakeAnimatedPicture(QWidget *parent, const char *name, const QRect &geometry, const QString &picture)
{
    // Registers the resources before the movie reads its picture from them.
    initialisePictures();
    auto *box = platform::MakeControl<QLabel>(parent, name, geometry);
    // The movie is a child of the box, so it is deleted with it.
    auto *movie = new QMovie(picture, QByteArray(), box);
    box->setMovie(movie);
    movie->start();
    return box;
}

void ShowErrorBox(const QString &text)
{
    platform::ShowMessage(text, QStringLiteral("错误！"), platform::MbOk | platform::MbError);
}

bool RefusedWhileBusy()
{
    if (!StagingFolderBusy())
        return false;
    ShowErrorBox(QStringLiteral("另一项数据备份或恢复正在进行，请等它完成后再试！"));
    return true;
}

void SetControlsEnabled(std::initializer_list<QWidget *> controls, bool enabled)
{
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

PercentDone ProgressOn(QProgressBar *bar)
{
    constexpr qint64 kEventsEveryMs = 40;
    // If the bar is deleted during processEvents, the QPointer becomes null. The shared_ptr lets
    // copies of the callback share one throttle.
    return [bar = QPointer<QProgressBar>(bar), sinceEvents = std::make_shared<QElapsedTimer>()](int percent) {
        if (bar)
            bar->setValue(percent);
        // The first call always runs events, since the timer has not started yet. For example,
        // calls at 0, 15 and 45 ms run events at 0 and 45.
        if (!sinceEvents->isValid() || sinceEvents->elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents->start();
        }
    };
}

} // namespace maintenance
