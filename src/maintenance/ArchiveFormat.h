#pragma once
// The layout of a backup archive's head (header and directory) and the rules for the names it holds; the page
// FolderArchive.md beside this file describes the whole format.
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace maintenance::archive {

inline constexpr char kMagic[8] = {'\x89', 'T', 'F', 'B', 'A', 'K', '\r', '\n'};
inline constexpr quint32 kVersion = 1;
inline constexpr qint64 kHeaderSize = 24;
// The directory is read into memory whole; a longer one is not an archive of ours.
inline constexpr qint64 kMaxDirectorySize = qint64(64) << 20;

struct Entry {
    QString name;           // relative name, "\" between folder levels
    quint64 size = 0;       // bytes of the file's content
    quint64 storedSize = 0; // bytes of the content's zstd frame in the archive
};

// The head as written: header, then the directory with the entries' sizes as they stand.
QByteArray EncodeHead(const QList<Entry> &entries);

// Reads and checks the head at the start of an archive: magic, version, checksum, every name safe and unique,
// and the stored contents filling the rest of the file exactly. False for anything else.
bool DecodeHead(QIODevice &archive, QList<Entry> &entries);

// A name that can only land below the folder it is unpacked into: relative, folder levels separated by "\",
// no level empty, "." or "..", and no "/", ":" or control character anywhere.
bool IsSafeName(const QString &name);

// The name's bytes in the archive (GB18030), or empty when the name has no exact GB18030 form.
QByteArray NameBytes(const QString &name);

} // namespace maintenance::archive
