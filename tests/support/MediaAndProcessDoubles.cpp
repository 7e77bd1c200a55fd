/*
 * Each double registers itself as the program's media or process service when it is built and
 * clears that registration when it is destroyed, so the program reaches it only while it lives.
 */
#include "support/MediaAndProcessDoubles.h"

RecordedMedia::RecordedMedia()
{
    platform::SetMediaService(this);
}
RecordedMedia::~RecordedMedia()
{
    platform::SetMediaService(nullptr);
}

RecordedProcesses::RecordedProcesses()
{
    platform::SetProcessService(this);
}
RecordedProcesses::~RecordedProcesses()
{
    platform::SetProcessService(nullptr);
}

QString RecordedProcesses::findProgram(const QString &candidate)
{
    asked.append(candidate);
    return installed.contains(candidate) ? "/usr/bin/" + candidate : QString();
}

bool RecordedProcesses::startProgram(const QString &path)
{
    started.append(path);
    // Every start is reported as successful.
    return true;
}
