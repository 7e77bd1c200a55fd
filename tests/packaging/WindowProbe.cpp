// Loaded into the installed program with LD_PRELOAD by the package checks, so that a script sees which windows the
// real program shows: once the application object exists, it prints a line for each window as it is shown,
//     shown <class> <title>
// and for a message box also
//     message <text>
// The program itself is not changed in any way.
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

namespace {

class WindowProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Show || !widget || !widget->isWindow())
            return false;
        std::printf("shown %s %s\n", widget->metaObject()->className(), qPrintable(widget->windowTitle()));
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            std::printf("message %s\n", qPrintable(box->text().replace('\n', ' ')));
        std::fflush(stdout);
        return false;
    }
};

void installWindowProbe()
{
    QCoreApplication::instance()->installEventFilter(new WindowProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWindowProbe)
