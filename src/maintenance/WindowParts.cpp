#include "maintenance/WindowParts.h"

#include "platform/Controls.h"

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
    initialisePictures();
    auto *box = platform::MakeControl<QLabel>(parent, name, geometry);
    auto *movie = new QMovie(picture, QByteArray(), box);
    box->setMovie(movie);
    movie->start();
    return box;
}

PercentDone ProgressOn(QProgressBar *bar)
{
    constexpr qint64 kEventsEveryMs = 40;
    return [bar = QPointer<QProgressBar>(bar), sinceEvents = std::make_shared<QElapsedTimer>()](int percent) {
        if (bar)
            bar->setValue(percent);
        if (!sinceEvents->isValid() || sinceEvents->elapsed() >= kEventsEveryMs) {
            QCoreApplication::processEvents();
            sinceEvents->start();
        }
    };
}

} // namespace maintenance
