#pragma once
// Shared test fixtures: a temporary program folder, a scripted message-box service, a fixed clock and a
// recorded program end. Install them in init() and let them go in cleanup().
#include "platform/store/api/RecordStore.h"
#include "platform/widgets/MessageBoxes.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QColor;
class QComboBox;
class QProcess;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

struct ShownMessage {
    QString text;
    QString title;
    int flags = 0;
};

// Answers boxes from a queue and records every box shown. A box with no answer queued fails the test. It also
// records the status-bar notices shown while no main window shows them itself.
class ScriptedMessages : public platform::MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    void answer(int answer) { m_answers.append(answer); }
    int show(const QString &text, const QString &title, int flags) override;
    QList<ShownMessage> shown;
    QStringList notices;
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

// Answers file dialogs from a queue (a path, or the empty text for Cancel) and records each dialog's title and
// filter. A dialog with no answer queued fails the test.
class ScriptedFileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs();
    void answer(const QString &path) { m_answers.append(path); }
    bool allAnswersUsed() const { return m_answers.isEmpty(); }
    QStringList titles;
    QStringList filters;

private:
    QList<QString> m_answers;
};

// Makes every whole-file write whose path contains one of the given parts fail, as a full or read-only disk
// would, while it lives.
class FailedWrites {
public:
    explicit FailedWrites(const QStringList &pathParts = {QStringLiteral("/")});
    ~FailedWrites();
};

// What most window tests need, in one place: a temporary program folder with a fresh data folder, scripted
// message boxes and file dialogs, and the program end recorded. Create it in init(); in cleanup() read
// allScriptedAnswersUsed(), let the fixture go and then verify what was read: a failed check returns at once, and
// the doubles of one test must not stay installed into the next.
class ProgramTestFixture {
public:
    explicit ProgramTestFixture(bool createDataFolder = true) : folder(createDataFolder) {}
    bool allScriptedAnswersUsed() const { return messages.allAnswersUsed() && dialogs.allAnswersUsed(); }

    ProgramFolderFixture folder;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    RecordedProgramEnd end;
};

// While it lives, no file of this process may grow beyond `bytes`: the kernel refuses the write beyond it, as a
// full disk does, with nothing faked above it. limitChild() puts the same limit on a process about to start.
class FullDisk {
public:
    explicit FullDisk(qint64 bytes = 0);
    ~FullDisk();
    static void limitChild(QProcess &process, qint64 bytes = 0);

private:
    qint64 m_previous;
};

// Types as the operator does: Latin characters key by key, a run of Chinese characters committed at once by
// the input method; "\n" is the Return key and "\b" the Backspace key.
void TypeText(QWidget *widget, const QString &text);

// Appends records to a table file, leaving the store's open tables and current table as they were.
void AddRecords(const QString &path, const QList<platform::RecordValues> &records);

// A file's bytes (empty when it cannot be read), and a file written with exactly these bytes.
QByteArray FileContent(const QString &path);
// The file bytes of a picture of one colour in an image format ("PNG", "JPG").
QByteArray PictureBytes(int width, int height, const QColor &colour, const char *format);
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

// Writes bytes into one text field of one record of a table file behind the store's back, as damage would.
bool DamageField(const QString &path, int record, int field);

QStringList ItemTexts(const QComboBox *box);
QStringList ItemTexts(const QListWidget *list);
QStringList RootTexts(const QTreeWidget *tree);
QStringList ChildTexts(const QTreeWidgetItem *item);
// The first item directly below parent (a root when parent is null) with this text, or nullptr.
QTreeWidgetItem *ChildNamed(const QTreeWidget *tree, const QTreeWidgetItem *parent, const QString &text);

// The object of this type and object name somewhere below parent: tests reach a window's controls by the names
// the window gives them. A missing one ends the test run with a message naming what was looked for, since every
// step after it would only fail on an empty pointer.
[[noreturn]] void FailMissingChild(const QObject *parent, const char *type, const char *name);
template <class T> T *Child(const QObject *parent, const char *name)
{
    T *child = parent ? parent->findChild<T *>(QString::fromUtf8(name)) : nullptr;
    if (!child)
        FailMissingChild(parent, T::staticMetaObject.className(), name);
    return child;
}

// Deletes every top-level window the test left behind.
void CloseAllWindows();
