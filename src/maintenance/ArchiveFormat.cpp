/*
 * Writes and checks the head of a backup archive. The head is a 24-byte header (magic, version,
 * entry count, directory size, checksum), followed by a directory whose entries each hold a 16-bit
 * name length, the name bytes and two 64-bit sizes, all little-endian. EncodeHead builds the
 * directory first because the header's checksum covers it. DecodeHead bounds the declared sizes
 * before reading the directory, then checks the checksum, every entry and the file's total length.
 * A name is kept only if its bytes convert back to the same bytes and it passes IsSafeName;
 * duplicate names are refused.
 */
#include "maintenance/ArchiveFormat.h"

#include "platform/text/GbkText.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <array>

namespace maintenance::archive {
namespace {

// This is 19 bytes, the smallest possible entry; it caps the declared count, so a 100-byte
// directory may claim at most 5 entries.
constexpr qint64 kMinEntrySize = 2 + 1 + 8 + 8; // name length, one name byte, two sizes
// The checksum covers bytes 8 to 19 (version, count and directory size) but neither the magic nor
// the checksum field itself.
constexpr int kChecksumStart = 8;               // the checksum covers the header after the magic ...
constexpr int kChecksumField = 20;              // ... up to this field, and then the directory

// CRC-32 (the polynomial of zip and PNG).
quint32 crc32(quint32 crc, const char *data, qint64 length)
{
    // The table is built once, on the first call, and reused by every later call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Complementing the value on entry and on exit lets a result be passed back in as `crc` to
    // continue over more bytes, which is how headChecksum chains the header and the directory.
    crc = ~crc;
    for (qint64 i = 0; i < length; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

quint32 headChecksum(const QByteArray &header, const QByteArray &directory)
{
    const quint32 crc = crc32(0, header.constData() + kChecksumStart, kChecksumField - kChecksumStart);
    return crc32(crc, directory.constData(), directory.size());
}

template <typename T> void append(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads the little-endian numbers and names of the directory, never past its end.
class DirectoryReader {
public:
    explicit DirectoryReader(const QByteArray &bytes) : m_bytes(bytes) {}
    template <typename T> bool read(T &value)
    {
        // The remaining length is compared instead of adding to m_pos, so a large length cannot
        // wrap the sum.
        if (m_bytes.size() - m_pos < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    bool read(QByteArray &bytes, qsizetype length)
    {
        if (m_bytes.size() - m_pos < length)
            return false;
        bytes = m_bytes.mid(m_pos, length);
        m_pos += length;
        return true;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    // Only a reference is kept, so the array must outlive the reader, as the local directory in
    // DecodeHead does.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

bool readEntry(DirectoryReader &reader, Entry &entry)
{
    quint16 length = 0;
    QByteArray bytes;
    // A zero-length name is refused outright.
    if (!reader.read(length) || length == 0 || !reader.read(bytes, length) || !reader.read(entry.size) ||
        !reader.read(entry.storedSize))
        return false;
    entry.name = platform::FromGbk(bytes);
    // Requiring the bytes to convert back exactly gives each name a single byte form, so two
    // different byte strings cannot decode to the same name.
    return NameBytes(entry.name) == bytes && IsSafeName(entry.name);
}

bool readDirectory(const QByteArray &directory, quint32 count, QList<Entry> &entries)
{
    DirectoryReader reader(directory);
    QSet<QString> names;
    entries.clear();
    // The count was bounded by the directory size in DecodeHead, so this reservation stays within
    // what the directory could hold.
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        Entry entry;
        if (!readEntry(reader, entry) || names.contains(entry.name))
            return false;
        names.insert(entry.name);
        entries.append(entry);
    }
    // Bytes left over after `count` entries make the directory invalid.
    return reader.atEnd();
}

// The stored contents follow the head back to back and end with the file.
bool contentsFillTheFile(const QList<Entry> &entries, qint64 headSize, qint64 fileSize)
{
    quint64 end = quint64(headSize);
    for (const Entry &entry : entries) {
        // The size is compared with the space still left rather than added first, so a huge
        // storedSize cannot wrap `end`. For a 1000-byte file with a 60-byte head, entries of 500
        // and 440 reach exactly 1000 and pass; entries of 500 and 300 stop at 860 and fail.
        if (entry.storedSize > quint64(fileSize) - end)
            return false;
        end += entry.storedSize;
    }
    return end == quint64(fileSize);
}

} // namespace

QByteArray NameBytes(const QString &name)
{
    const QByteArray bytes = platform::ToGbk(name);
    return platform::FromGbk(bytes) == name ? bytes : QByteArray();
}

bool IsSafeName(const QString &name)
{
    for (const QChar c : name)
        if (c == '/' || c == ':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    // Splitting on "\" catches empty levels: an empty name, "\a", "a\" and "a\\b" all fail, as do
    // "a\..\b" and ".\a".
    for (const QString &level : name.split('\\'))
        if (level.isEmpty() || level == "." || level == "..")
            return false;
    return true;
}

QByteArray EncodeHead(const QList<Entry> &entries)
{
    QByteArray directory;
    for (const Entry &entry : entries) {
        const QByteArray name = NameBytes(entry.name);
        append(directory, quint16(name.size()));
        directory.append(name);
        append(directory, entry.size);
        append(directory, entry.storedSize);
    }
    QByteArray header(kMagic, sizeof kMagic);
    append(header, kVersion);
    append(header, quint32(entries.size()));
    append(header, quint32(directory.size()));
    // At this point the header is 20 bytes long, so the checksum is taken over exactly the fields
    // DecodeHead checks, and is then appended as the last 4 bytes.
    append(header, headChecksum(header, directory));
    return header + directory;
}

bool DecodeHead(QIODevice &archive, QList<Entry> &entries)
{
    const QByteArray header = archive.read(kHeaderSize);
    // A short read or a wrong magic ends the check before any field is parsed.
    if (header.size() != kHeaderSize || !header.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return false;
    const char *fields = header.constData();
    const auto version = qFromLittleEndian<quint32>(fields + 8);
    const auto count = qFromLittleEndian<quint32>(fields + 12);
    const auto directorySize = qFromLittleEndian<quint32>(fields + 16);
    const auto checksum = qFromLittleEndian<quint32>(fields + kChecksumField);
    const qint64 fileSize = archive.size();
    // Both directory limits are checked before the directory is read, so a corrupted size can
    // neither make a large allocation nor point past the end of the file.
    if (version != kVersion || directorySize > kMaxDirectorySize || directorySize > fileSize - kHeaderSize ||
        count > directorySize / kMinEntrySize)
        return false;
    const QByteArray directory = archive.read(directorySize);
    // The checks run in order and stop at the first failure, so entries are parsed only after the
    // checksum matches.
    return directory.size() == qint64(directorySize) && headChecksum(header, directory) == checksum &&
           readDirectory(directory, count, entries) &&
           contentsFillTheFile(entries, kHeaderSize + directorySize, fileSize);
}

} // namespace maintenance::archive
