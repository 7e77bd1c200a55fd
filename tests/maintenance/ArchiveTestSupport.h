#pragma once
// Folders and archives for the maintenance tests: file trees read and written as maps, archive heads read back,
// and archives put together by hand.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Every file below folder (dot-folders included), by its path relative to folder with "/", with its bytes.
QMap<QString, QByteArray> ReadTree(const QString &folder);
// Every entry below folder, folders as "name/", files as "name", as a sorted list.
QStringList ListTree(const QString &folder);
// Writes each file (creating its folders); false when one cannot be written.
bool WriteTree(const QString &folder, const QMap<QString, QByteArray> &files);
bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);

// The entry names of an archive, in archive order; empty when its head cannot be read.
QStringList ArchiveNames(const QString &archivePath);

struct HandMadeEntry {
    QString name;
    QByteArray content;
};
// An archive whose head and frames are made as the packer makes them, but with any names.
QByteArray MakeArchive(const QList<HandMadeEntry> &entries);

// Bytes that do not compress, as a photo's, from a fixed seed.
QByteArray NoiseBytes(qsizetype size, quint32 seed);

// Fills a fresh data folder (with its empty tables) with a full data set: customers with and without photos,
// regions, users, the company information file, the three print templates and the ten music files.
void FillDataFolder(const QString &dataFolder);
// Changes something in every kind of data file of a filled data folder.
void ChangeDataFolder(const QString &dataFolder);
