#pragma once
// The application object. It is the one place where the platform's run-time errors raised inside any event
// handler are caught: the operator sees what failed, the handler stops and the program keeps running.
#include <QApplication>

namespace platform {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the operator the error box for a run-time error (used by GuardedApplication and by tests).
void ReportRunTimeError(const QString &message);

} // namespace platform
