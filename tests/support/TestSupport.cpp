/*
 * Implements the shared test doubles. Each installs its hooks into the platform seams in its
 * constructor and clears them in its destructor, so it acts only while it lives and the next test
 * starts with the seams reset. Queued answers are taken first in, first out, and a missing answer
 * fails the test instead of opening a real dialog. The remaining functions type into widgets,
 * write or damage files, read the texts of list and tree widgets and delete leftover windows.
 */
#include "support/TestSupport.h"

#include "dataset/DataFolderSetup.h"
#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "platform/widgets/FileDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

ScriptedMessages::ScriptedMessages()
{
    platform::SetMessageService(this);
    // The lambda captures this, so the destructor must clear the notice shower before the object
    // goes.
    platform::SetNoticeShower([this](const QString &text) { notices << text; });
}
ScriptedMessages::~ScriptedMessages()
{
    platform::SetMessageService(nullptr);
    platform::SetNoticeShower({});
}

int ScriptedMessages::show(const QString &text, const QString &title, int flags)
{
    // Recorded before the answer is looked at, so an unexpected box still appears in shown.
    shown.append({text, title, flags});
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: \"%1\" (%2)").arg(text, title)), __FILE__,
                     __LINE__);
        // qFail only records the failure and does not end the function, so an answer is still
        // returned.
        return platform::AnswerCancel;
    }
    return m_answers.takeFirst();
}

ProgramFolderFixture::ProgramFolderFixture(bool createDataFolder)
{
    // The program's run directory becomes the temporary folder; the data folder is its data/
    // subfolder.
    platform::SetRunDirectory(m_dir.path());
    if (createDataFolder)
        dataset::EnsureDataFolder(dataFolder());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // Tables are closed here, before the QTemporaryDir member removes the folder after this body.
    platform::RecordStore::instance().CloseAllTables();
    platform::SetRunDirectory({});
}

QString ProgramFolderFixture::runDirectory() const
{
    return m_dir.path() + "/";
}
QString ProgramFolderFixture::dataFolder() const
{
    return runDirectory() + "data/";
}

RecordedProgramEnd::RecordedProgramEnd()
{
    platform::SetProgramEnder([this](int code) { codes.append(code); });
}
RecordedProgramEnd::~RecordedProgramEnd()
{
    platform::SetProgramEnder({});
}

FixedClock::FixedClock(const QDateTime &now) : m_now(std::make_shared<QDateTime>(now))
{
    // The clock reads through the shared pointer, so set() changes the time it returns without
    // installing it again.
    platform::SetClock([now = m_now] { return *now; });
}
FixedClock::~FixedClock()
{
    platform::SetClock({});
}

ScriptedFileDialogs::ScriptedFileDialogs()
{
    platform::SetFileDialogAnswer([this](const QString &title, const QString &filter) {
        titles << title;
        filters << filter;
        if (m_answers.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: \"%1\"").arg(title)), __FILE__, __LINE__);
            return QString();
        }
        return m_answers.takeFirst();
    });
}
ScriptedFileDialogs::~ScriptedFileDialogs()
{
    platform::SetFileDialogAnswer({});
}

FailedWrites::FailedWrites(const QStringList &pathParts)
{
    // pathParts is copied into the hook; the default part "/" matches any absolute path.
    platform::SetFileWriteFailure([pathParts](const QString &path) {
        return std::any_of(pathParts.begin(), pathParts.end(),
                           [&](const QString &part) { return path.contains(part); });
    });
}
FailedWrites::~FailedWrites()
{
    platform::SetFileWriteFailure({});
}

namespace {

qint64 setFileSizeLimit(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN); // a refused write fails with an error instead of ending the process
    rlimit limit{};
    // Only the soft limit is changed and the old one returned, so the destructor can put it back.
    getrlimit(RLIMIT_FSIZE, &limit);
    const qint64 previous = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

} // namespace

FullDisk::FullDisk(qint64 bytes) : m_previous(setFileSizeLimit(bytes)) {}
FullDisk::~FullDisk()
{
    setFileSizeLimit(m_previous);
}

void FullDisk::limitChild(QProcess &process, qint64 bytes)
{
    // The modifier runs in the child after the fork and before the program starts, so the test
    // process keeps its own limit.
    process.setChildProcessModifier([bytes] { setFileSizeLimit(bytes); });
}

void TypeText(QWidget *widget, const QString &text)
{
    QString chinese;
    // Non-ASCII characters are gathered and sent as one input-method commit, flushed before any
    // key press so the text keeps its order: "ab中文\n" gives a, b, the commit "中文", then Return.
    auto commit = [&] {
        if (chinese.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(chinese);
        QApplication::sendEvent(widget, &event);
        chinese.clear();
    };
    for (const QChar c : text) {
        if (c == '\n' || c == '\b') {
            commit();
            QTest::keyClick(widget, c == '\n' ? Qt::Key_Return : Qt::Key_Backspace);
        } else if (c.unicode() < 128) {
            commit();
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            chinese += c;
        }
    }
    commit();
}

void AddRecords(const QString &path, const QList<platform::RecordValues> &records)
{
    auto &store = platform::RecordStore::instance();
    // The open state and current table are saved so the appends leave the store as it was.
    const bool wasOpen = store.IsOpen(path);
    const QString current = store.CurrentTable();
    store.OpenTable(path);
    store.SelectTable(path);
    for (const platform::RecordValues &r : records)
        store.AddRecord(r);
    // A table opened here is closed again; otherwise the previously current table is selected
    // back.
    if (!wasOpen)
        store.CloseTable(path);
    else if (!current.isEmpty())
        store.SelectTable(current);
}

QByteArray FileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PictureBytes(int width, int height, const QColor &colour, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool DamageField(const QString &path, int record, int field)
{
    sqlite3 *db = nullptr;
    const bool opened = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    const QByteArray sql =
        QStringLiteral("UPDATE tf_records SET f%1 = x'00ff' WHERE id = %2").arg(field).arg(record).toUtf8();
    // True only when exactly one row changed, so a record id that does not exist reports false.
    const bool done =
        opened && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
    sqlite3_close(db);
    return done;
}

QStringList ItemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList ItemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList RootTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList ChildTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

QTreeWidgetItem *ChildNamed(const QTreeWidget *tree, const QTreeWidgetItem *parent, const QString &text)
{
    // A null parent searches the top-level items.
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

void FailMissingChild(const QObject *parent, const char *type, const char *name)
{
    const QByteArray owner = parent ? QByteArray(parent->metaObject()->className()) : QByteArray("nothing");
    // qFatal ends the process, as the noreturn declaration requires.
    qFatal("%s holds no %s named \"%s\"", owner.constData(), type, name);
}

void CloseAllWindows()
{
    // QPointer matters here: deleting one window can delete another listed one, whose pointer then
    // reads null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}
