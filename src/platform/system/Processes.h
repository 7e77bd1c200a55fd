#pragma once
// Starting other programs and handing documents to the desktop. Every call goes through the current
// ProcessService, so tests decide which programs exist and see what was started or opened.
#include <QString>

namespace platform {

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // The full path of an installed program named by its command name or path, or the empty text.
    virtual QString findProgram(const QString &candidate) = 0;
    // Runs the program without waiting for it; returns whether it started.
    virtual bool startProgram(const QString &path) = 0;
    // Shows the document in the desktop's viewer for its kind (an HTML file in the browser). A missing file
    // opens nothing.
    virtual void openDocument(const QString &path) = 0;
};

QString FindProgram(const QString &candidate);
bool StartProgram(const QString &path);
void OpenDocument(const QString &path);

// Replaces the service; nullptr restores the real one.
void SetProcessService(ProcessService *service);

} // namespace platform
