/*
 * Wraps every event delivery in a try block. A PlatformError or any std::exception thrown by a
 * handler is reported on standard error and in an error box, and that event is treated as not
 * handled.
 */
#include "platform/widgets/GuardedApplication.h"

#include "platform/system/PlatformError.h"
#include "platform/widgets/MessageBoxes.h"

#include <cstdio>

namespace platform {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const PlatformError &error) {
        ReportRunTimeError(error.message());
    } catch (const std::exception &error) {
        ReportRunTimeError(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after an error was caught; false tells Qt the event was not handled, and the
    // program goes on.
    return false;
}

void ReportRunTimeError(const QString &message)
{
    std::fprintf(stderr, "run-time error: %s\n", message.toLocal8Bit().constData());
    ShowMessage(QStringLiteral("运行错误，本次操作已停止：\n%1").arg(message), QStringLiteral("运行错误"),
                MbOk | MbError);
}

} // namespace platform
