#include "maintenance/RestoreSwap.h"

#include "dataset/DataSet.h"
#include "maintenance/BackupSet.h"
#include "maintenance/FileSteps.h"
#include "platform/widgets/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace maintenance {
namespace {

const QString kJournal = QStringLiteral(".restore-journal");
const QString kJournalDraft = QStringLiteral(".restore-journal.new");
const QString kNewPrefix = QStringLiteral(".restore-new-");
const QString kOldPrefix = QStringLiteral(".restore-old-");
const QByteArray kJournalHead = "tallyfern restore journal 1";

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString failed(const char *step, const QString &path)
{
    return QString::fromUtf8(step) + path.toUpper() + QStringLiteral("失败！");
}

// A data file and, for a table, the journal its store may have left beside it: both belong to the old data.
QStringList withCompanion(const QString &name)
{
    return {name, name + "-journal"};
}

bool isWorkFolderName(const QString &name, const QString &prefix)
{
    return name.startsWith(prefix) && name.size() > prefix.size() && !name.contains('/') && name != "." && name != "..";
}

} // namespace

RestoreSwap::RestoreSwap(const QString &dataFolder) : m_data(dataFolder.endsWith('/') ? dataFolder : dataFolder + '/')
{
}

QString RestoreSwap::makeWorkFolders()
{
    const auto make = [&](const QString &prefix, QString &folder) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString name = prefix + QString::number(QRandomGenerator::global()->generate(), 36);
            if (exists(data(name)))
                continue;
            if (!CreateFolder(data(name)))
                return false;
            folder = name;
            return true;
        }
        return false;
    };
    if (!make(kNewPrefix, m_newFolder) || !make(kOldPrefix, m_oldFolder))
        return failed("创建文件夹", m_data);
    return {};
}

QString RestoreSwap::incoming(const QString &name) const
{
    return data(m_newFolder + '/' + name);
}

QString RestoreSwap::aside(const QString &name) const
{
    return data(m_oldFolder + '/' + name);
}

QString RestoreSwap::newFolder() const
{
    return data(m_newFolder);
}

bool RestoreSwap::journalStands(const QString &dataFolder)
{
    return exists(RestoreSwap(dataFolder).data(kJournal));
}

QString RestoreSwap::oldFolder() const
{
    return data(m_oldFolder);
}

void RestoreSwap::discard()
{
    for (const QString &folder : {m_newFolder, m_oldFolder})
        if (!folder.isEmpty())
            RemoveTree(data(folder));
}

bool RestoreSwap::writeJournal(bool back)
{
    if (FileStepFails(FileStep::Write, data(kJournal)))
        return false;
    QByteArray text = kJournalHead + '\n';
    text += (back ? "back\n" : "forward\n");
    text += "new " + m_newFolder.toUtf8() + '\n';
    text += "old " + m_oldFolder.toUtf8() + '\n';
    for (const QString &name : std::as_const(m_names))
        text += "file " + name.toUtf8() + '\n';
    text += "end\n";
    QFile draft(data(kJournalDraft));
    const bool written =
        draft.open(QIODevice::WriteOnly | QIODevice::Truncate) && draft.write(text) == text.size() && SyncToDisk(draft);
    draft.close();
    if (!written || !MoveFile(data(kJournalDraft), data(kJournal)) || !SyncFolder(m_data))
        return false;
    m_back = back;
    return true;
}

bool RestoreSwap::readJournal()
{
    QFile file(data(kJournal));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 6 || lines[0] != kJournalHead || (lines[1] != "forward" && lines[1] != "back") ||
        !lines[2].startsWith("new ") || !lines[3].startsWith("old ") || lines[lines.size() - 2] != "end" ||
        !lines.last().isEmpty())
        return false;
    m_back = lines[1] == "back";
    m_newFolder = QString::fromUtf8(lines[2].mid(4));
    m_oldFolder = QString::fromUtf8(lines[3].mid(4));
    if (!isWorkFolderName(m_newFolder, kNewPrefix) || !isWorkFolderName(m_oldFolder, kOldPrefix))
        return false;
    m_names.clear();
    for (qsizetype i = 4; i < lines.size() - 2; ++i) {
        const QString name = QString::fromUtf8(lines[i].mid(5));
        // Only the files a restore replaces: a damaged journal must not move anything else.
        if (!lines[i].startsWith("file ") || !dataset::RestoreCopyOrder().contains(name) || m_names.contains(name))
            return false;
        m_names << name;
    }
    return true;
}

bool RestoreSwap::allNewFilesPresent() const
{
    return std::all_of(m_names.begin(), m_names.end(),
                       [&](const QString &name) { return exists(incoming(name)) || exists(data(name)); });
}

bool RestoreSwap::forwardOne(const QString &name)
{
    if (!exists(incoming(name)))
        return exists(data(name)); // already in place
    for (const QString &file : withCompanion(name)) {
        if (!exists(data(file)))
            continue;
        if (exists(aside(file)) || !MoveFile(data(file), aside(file)))
            return false;
    }
    return MoveFile(incoming(name), data(name));
}

bool RestoreSwap::backOne(const QString &name)
{
    // A file at its place whose new file is no longer waiting is the new one: it goes back to wait.
    if (!exists(incoming(name)) && exists(data(name)) && !MoveFile(data(name), incoming(name)))
        return false;
    bool all = true;
    for (const QString &file : withCompanion(name))
        if (exists(aside(file)))
            all = MoveFile(aside(file), data(file)) && all;
    return all;
}

bool RestoreSwap::rollForward()
{
    for (const QString &name : std::as_const(m_names))
        if (!forwardOne(name))
            return false;
    // The old folder may be gone already: a swap that went forward removes it before its journal.
    return (!exists(data(m_oldFolder)) || SyncFolder(data(m_oldFolder))) && SyncFolder(m_data);
}

QString RestoreSwap::swapIn(const QStringList &names)
{
    m_names = names;
    if (!writeJournal(false))
        return failed("写出文件", data(kJournal));
    for (const QString &name : names)
        if (!forwardOne(name))
            return failed("替换文件", data(name));
    if (!SyncFolder(data(m_oldFolder)) || !SyncFolder(m_data))
        return failed("写出文件", m_data);
    return {};
}

bool RestoreSwap::removeJournal()
{
    return RemoveTree(data(kJournal)) && SyncFolder(m_data);
}

bool RestoreSwap::swapBack()
{
    // Turned back first, so that a start after a kill from here on undoes the swap rather than finishing it. Should
    // that fail, the journal still going forward is as sound: a start then finishes the swap.
    writeJournal(true);
    bool all = true;
    for (auto name = m_names.crbegin(); name != m_names.crend(); ++name)
        all = backOne(*name) && all;
    if (!all || !SyncFolder(m_data) || !removeJournal())
        return false;
    // The journal is gone: whatever the work folders still hold is no data of the folder any more.
    discard();
    return true;
}

void RestoreSwap::finish()
{
    // The work folders go while the journal stands: a start after a kill meanwhile finds every file in place.
    discard();
    SyncFolder(m_data);
    removeJournal();
}

namespace {

// Removes the work folders no journal speaks of. Under the journal's rules they hold no data of the folder: a
// swap that never began left the old files in place, and one that ended emptied the old folder first.
bool removeLeftovers(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    const QStringList leftovers =
        folder.entryList({kNewPrefix + '*', kOldPrefix + '*', kJournalDraft},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : leftovers)
        RemoveTree(folder.filePath(name));
    return !leftovers.isEmpty();
}

} // namespace

InterruptedRestore SettleInterruptedRestore(const QString &dataFolder)
{
    const QString folder = dataFolder.endsWith('/') ? dataFolder : dataFolder + '/';
    if (!RestoreSwap::journalStands(folder))
        return removeLeftovers(folder) ? InterruptedRestore::LeftoversOnly : InterruptedRestore::None;
    RestoreSwap swap(folder);
    if (!swap.readJournal())
        return InterruptedRestore::Unsettled;
    if (!swap.wentBack() && swap.allNewFilesPresent() && swap.rollForward()) {
        swap.finish();
        removeLeftovers(folder);
        return InterruptedRestore::Finished;
    }
    if (!swap.swapBack())
        return InterruptedRestore::Unsettled;
    removeLeftovers(folder);
    return InterruptedRestore::Undone;
}

bool SettleInterruptedRestoreAtStart(const QString &dataFolder)
{
    using namespace platform;
    const QString interrupted = QStringLiteral("上次的数据恢复没有做完就中断了。");
    switch (SettleInterruptedRestore(dataFolder)) {
    case InterruptedRestore::None:
        return true;
    case InterruptedRestore::Finished:
        ShowMessage(interrupted + QStringLiteral("程序已把它做完：数据文件夹中全部是从备份文件恢复的数据。"),
                    QStringLiteral("提示"), MbOk | MbInformation);
        return true;
    case InterruptedRestore::Undone:
        ShowMessage(interrupted + QStringLiteral("程序已把它退回：数据文件夹中全部是恢复之前的数据。"),
                    QStringLiteral("提示"), MbOk | MbInformation);
        return true;
    case InterruptedRestore::LeftoversOnly:
        ShowMessage(interrupted + QStringLiteral("数据文件没有被替换：数据文件夹中全部是恢复之前的数据。"
                                                 "它留下的临时文件夹已删除。"),
                    QStringLiteral("提示"), MbOk | MbInformation);
        return true;
    case InterruptedRestore::Unsettled:
        break;
    }
    ShowMessage(interrupted + QStringLiteral("程序没能把它做完，也没能把它退回，数据文件夹%1中新旧数据可能混在一起，"
                                             "程序不能启动。\n请确认这个文件夹可以写入、磁盘没有满，再重新启动程序；"
                                             "不要删除其中以“.restore-”开头的文件和文件夹，它们保存着数据文件。")
                                  .arg(QDir::toNativeSeparators(dataFolder)),
                QStringLiteral("提示"), MbOk | MbError);
    return false;
}

} // namespace maintenance
