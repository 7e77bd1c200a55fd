#pragma once
// Shared test fixtures: a temporary program folder, a scripted message-box service, a fixed clock and a
// recorded program end. Install them in init() and let them go in cleanup().
#include "platform/MessageBoxes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct ShownMessage {
    QString text;
    QString title;
    int flags = 0;
};

// Answers boxes from a queue and records every box shown. A box with no answer queued fails the test.
class ScriptedMessages : public platform::MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    void answer(int answer) { m_answers.append(answer); }
    int show(const QString &text, const QString &title, int flags) override;
    QList<ShownMessage> shown;
    bool allAnswersUsed() const { return m_answers.isEmpty(); }

private:
    QList<int> m_answers;
};

// A temporary program folder that the run-directory seam points at, with the tables of a fresh data folder.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(bool createDataFolder = true);
    ~ProgramFolderFixture();
    QString runDirectory() const; // ends with "/"
    QString dataFolder() const;   // ends with "/"
    QString dataFile(const QString &name) const { return dataFolder() + name; }

private:
    QTemporaryDir m_dir;
};

// Records EndProgram calls instead of ending the test process.
class RecordedProgramEnd {
public:
    RecordedProgramEnd();
    ~RecordedProgramEnd();
    QList<int> codes;
};

// Fixes the clock at the given moment.
class FixedClock {
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock();
    void set(const QDateTime &now) { *m_now = now; }

private:
    std::shared_ptr<QDateTime> m_now;
};
