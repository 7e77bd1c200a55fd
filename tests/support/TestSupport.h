#pragma once
// Shared test fixtures: a temporary program folder, a scripted message-box service, a fixed clock and a
// recorded program end. Install them in init() and let them go in cleanup().
#include "platform/MessageBoxes.h"
#include "platform/RecordStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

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

// Types as the operator does: Latin characters key by key, a run of Chinese characters committed at once by
// the input method; "\n" is the Return key and "\b" the Backspace key.
void TypeText(QWidget *widget, const QString &text);

// Appends records to a table file, leaving the store's open tables and current table as they were.
void AddRecords(const QString &path, const QList<platform::RecordValues> &records);

QStringList ItemTexts(const QComboBox *box);
QStringList ItemTexts(const QListWidget *list);
QStringList RootTexts(const QTreeWidget *tree);
QStringList ChildTexts(const QTreeWidgetItem *item);
// The first item directly below parent (a root when parent is null) with this text, or nullptr.
QTreeWidgetItem *ChildNamed(const QTreeWidget *tree, const QTreeWidgetItem *parent, const QString &text);

// Deletes every top-level window the test left behind.
void CloseAllWindows();
