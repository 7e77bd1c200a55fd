#include "ArchiveTestSupport.h"

#include "maintenance/ArchiveFormat.h"
#include "maintenance/ZstdFrames.h"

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
        entries << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? "/" : "");
    }
    entries.sort();
    return entries;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteTree(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        if (!WriteFile(folder + "/" + it.key(), it.value()))
            return false;
    return true;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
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
        QByteArray content = e.content;
        QBuffer source(&content);
        source.open(QIODevice::ReadOnly);
        QBuffer out(&frames);
        out.open(QIODevice::Append);
        Entry entry{e.name, quint64(content.size()), 0};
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
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(random.generate());
    return bytes;
}
