/*
 * Moves file trees between disk and path-keyed maps, reads entry names from an archive head, and
 * builds archives in memory with the same head encoder and frame writer the packer uses. The fill
 * and change helpers give a data folder reproducible content, seeded so that a test can rebuild
 * any expected byte string.
 */
#include "ArchiveTestSupport.h"
#include "dataset/DataSet.h"

#include "maintenance/ArchiveFormat.h"
#include "maintenance/BackupSet.h"
#include "maintenance/ZstdFrames.h"
#include "platform/system/IniFile.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace maintenance::archive;

QMap<QString, QByteArray> ReadTree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Only files are kept, and QMap's sorted keys make two trees compare equal whatever order the
    // walk takes.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
    }
    return files;
}

QStringList ListTree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The "/" suffix tells an empty folder from a file of the same name.
        entries << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? "/" : "");
    }
    entries.sort();
    return entries;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so nested keys can be written into an empty folder; a short
    // write counts as a failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteTree(const QString &folder, const QMap<QString, QByteArray> &files)
{
    // Stops at the first failure; files written before it stay on disk.
    for (auto it = files.begin(); it != files.end(); ++it)
        if (!WriteFile(folder + "/" + it.key(), it.value()))
            return false;
    return true;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ArchiveNames(const QString &archivePath)
{
    QFile file(archivePath);
    QList<Entry> entries;
    QStringList names;
    if (file.open(QIODevice::ReadOnly) && DecodeHead(file, entries))
        for (const Entry &entry : entries)
            names << entry.name;
    return names;
}

QByteArray MakeArchive(const QList<HandMadeEntry> &entries)
{
    QList<Entry> head;
    QByteArray frames;
    FrameWriter writer;
    for (const HandMadeEntry &e : entries) {
        // QBuffer needs a non-const array; Append mode makes each entry's frames follow the frames
        // of earlier entries.
        QByteArray content = e.content;
        QBuffer source(&content);
        source.open(QIODevice::ReadOnly);
        QBuffer out(&frames);
        out.open(QIODevice::Append);
        Entry entry{e.name, quint64(content.size()), 0};
        // storedSize is known only after compression, so the head is encoded last and put in front
        // of the frames.
        if (writer.write(source, entry.size, out, entry.storedSize, {}) != FrameResult::Done)
            qFatal("cannot compress a hand-made entry");
        head.append(entry);
    }
    return EncodeHead(head) + frames;
}

QByteArray NoiseBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // Whole 32-bit words come first, then the size % 4 tail bytes one by one: 20001 bytes are 5000
    // words plus one byte. The same size and seed give the same bytes.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(random.generate());
    return bytes;
}

void FillDataFolder(const QString &dataFolder)
{
    QList<platform::RecordValues> customers;
    for (int i = 1; i <= 12; ++i) {
        platform::RecordValues values;
        for (int field = 1; field <= 14; ++field)
            values << QStringLiteral("客户%1字段%2").arg(i).arg(field);
        // Each record has 14 text fields and a 15th photo field; customers 3, 6, 9 and 12 get no
        // photo, and customer 4 gets NoiseBytes(20004, 4).
        values << (i % 3 ? NoiseBytes(20000 + i, quint32(i)) : QByteArray());
        customers << values;
    }
    AddRecords(dataFolder + "khb.edb", customers);
    AddRecords(dataFolder + "qyb.edb", {{"华东", "hd", "一级子项", ""}, {"上海", "sh", "二级子项", "华东"}});
    AddRecords(dataFolder + "yhb.edb", {{"王小二", "hash-of-1"}, {"李四", "hash-of-2"}});
    platform::IniFile::Write(dataFolder + "khda.ini", "jbxx", "gsmc", "甲乙商贸有限公司");
    platform::IniFile::Write(dataFolder + "khda.ini", "jbxx", "lxr", "张三");
    for (const char *name : {"dadyk.grd", "ddzldy.grd", "bqdy.grd"})
        WriteFile(dataFolder + name, QByteArray("template ") + name);
    // The .mid files get seeds 101, 102 and so on, in BackupSetFiles order.
    quint32 seed = 100;
    for (const QString &name : dataset::BackupSetFiles())
        if (name.endsWith(".mid"))
            WriteFile(dataFolder + name, NoiseBytes(3000, ++seed));
}

void ChangeDataFolder(const QString &dataFolder)
{
    AddRecords(dataFolder + "khb.edb",
               {{"新客户", "", "", "", "", "", "", "", "", "", "华东", "", "xkh", "", NoiseBytes(5000, 7)}});
    AddRecords(dataFolder + "qyb.edb", {{"北京", "bj", "二级子项", "华北"}});
    AddRecords(dataFolder + "yhb.edb", {{"新用户", "hash-of-3"}});
    platform::IniFile::Write(dataFolder + "khda.ini", "jbxx", "gsmc", "改过的名称");
    WriteFile(dataFolder + "bqdy.grd", "changed template");
    WriteFile(dataFolder + "75.mid", "changed music");
}
