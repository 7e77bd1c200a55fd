#pragma once
// Doubles of the media and process seams: they record what the program played, started and opened, and
// answer which programs are installed. Install them in init() and let them go in cleanup().
#include "platform/media/Media.h"
#include "platform/system/Processes.h"

#include <QList>
#include <QString>
#include <QStringList>

struct MediaCall {
    QString kind; // "midi", "mp3" or "stop"
    QString path;
    int playCount = 0;
    bool operator==(const MediaCall &) const = default;
};

class RecordedMedia : public platform::MediaService {
public:
    RecordedMedia();
    ~RecordedMedia() override;
    void playMidi(const QString &path, int playCount) override { calls.append({"midi", path, playCount}); }
    void playMp3(const QString &path) override { calls.append({"mp3", path, 1}); }
    void stop() override { calls.append({"stop", {}, 0}); }
    QList<MediaCall> calls;
};

class RecordedProcesses : public platform::ProcessService {
public:
    RecordedProcesses();
    ~RecordedProcesses() override;
    // A candidate listed in `installed` is found as "/usr/bin/<candidate>".
    QString findProgram(const QString &candidate) override;
    bool startProgram(const QString &path) override;
    void openDocument(const QString &path) override { opened.append(path); }

    QStringList installed;
    QStringList asked;   // every candidate looked for, in order
    QStringList started; // every program started
    QStringList opened;  // every document opened
};
