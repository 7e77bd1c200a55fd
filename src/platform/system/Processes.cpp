/*
 * Routes FindProgram, StartProgram and OpenDocument to one ProcessService. That is the one set
 * through SetProcessService when there is one, and otherwise a static real service built on first
 * use, which looks programs up, starts them detached without arguments and opens existing files
 * through the desktop.
 */
#include "platform/system/Processes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {

class RealProcessService : public ProcessService {
public:
    QString findProgram(const QString &candidate) override
    {
        // A name containing "/" is taken as a path and must be an executable regular file; any
        // other name is looked up on the search path.
        if (candidate.contains('/')) {
            const QFileInfo file(candidate);
            return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
        }
        const QString onPath = QStandardPaths::findExecutable(candidate);
        // Debian puts games outside an ordinary user's search path when it is not a desktop login.
        return onPath.isEmpty() ? QStandardPaths::findExecutable(candidate, {"/usr/games", "/usr/local/games"})
                                : onPath;
    }

    bool startProgram(const QString &path) override { return QProcess::startDetached(path, {}); }

    void openDocument(const QString &path) override
    {
        if (QFileInfo(path).isFile())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
};

ProcessService *&replacement()
{
    // Holds the replacement without deleting it, so the caller keeps the service alive while it is
    // set.
    static ProcessService *service = nullptr;
    return service;
}

ProcessService &service()
{
    if (replacement())
        return *replacement();
    static RealProcessService real;
    return real;
}

} // namespace

QString FindProgram(const QString &candidate)
{
    return service().findProgram(candidate);
}
bool StartProgram(const QString &path)
{
    return service().startProgram(path);
}
void OpenDocument(const QString &path)
{
    service().openDocument(path);
}
void SetProcessService(ProcessService *service)
{
    replacement() = service;
}

} // namespace platform
