/*
 * Implements the INI operations by loading the whole file as a list of lines, editing the list and
 * writing it all back, converting through FromGbk and ToGbk at the file boundary. A section runs
 * from its header line up to the next header or the end of the file, and keys are looked for only
 * inside that range.
 */
#include "platform/system/IniFile.h"

#include "platform/system/ProgramServices.h"
#include "platform/text/GbkText.h"

#include <QFile>
#include <QStringList>

namespace platform {
namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives no lines, which every caller treats as an absent section.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = FromGbk(file.readAll()).split('\n');
    for (QString &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // A file ending in a line break splits into a trailing empty element; dropping it keeps each
    // rewrite from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + "\r\n";
    return WriteWholeFile(path, ToGbk(text));
}

bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    // Any trimmed line in brackets counts as a header, and "[ a ]" names section "a".
    if (!t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Index of the section's header line, or -1.
int findSection(const QStringList &lines, const QString &section)
{
    QString name;
    for (int i = 0; i < lines.size(); ++i)
        if (isSectionHeader(lines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Index of the line after the section's last line.
int sectionEnd(const QStringList &lines, int header)
{
    int end = header + 1;
    while (end < lines.size() && !isSectionHeader(lines[end]))
        ++end;
    return end;
}

bool keyMatches(const QString &line, const QString &key)
{
    // eq > 0 rejects lines without "=" and lines that start with it, so an empty key never
    // matches; only the text before the first "=" is compared.
    const int eq = int(line.indexOf('='));
    return eq > 0 && line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString IniFile::Read(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    const QStringList lines = readLines(path);
    const int header = findSection(lines, section);
    if (header < 0)
        return defaultValue;
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (keyMatches(lines[i], key))
            return lines[i].mid(lines[i].indexOf('=') + 1);
    return defaultValue;
}

bool IniFile::Write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QString flat = value;
    // CRLF is replaced first so that it becomes one space, not two.
    flat.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    const QString entry = key.trimmed() + "=" + flat;
    QStringList lines = readLines(path);
    int header = findSection(lines, section);
    if (header < 0) {
        // A missing section is appended at the end of the file together with the entry.
        lines << "[" + section.trimmed() + "]" << entry;
        return writeLines(path, lines);
    }
    const int end = sectionEnd(lines, header);
    // Tracks the last non-blank line, so a new key goes after the section's content and ahead of
    // blank lines before the next header.
    int lastEntry = header;
    for (int i = header + 1; i < end; ++i) {
        if (keyMatches(lines[i], key)) {
            lines[i] = entry;
            return writeLines(path, lines);
        }
        if (!lines[i].trimmed().isEmpty())
            lastEntry = i;
    }
    // For "[s]", "a=1", "", "[t]" at indexes 0..3, lastEntry is 1 and the new entry lands at index
    // 2.
    lines.insert(lastEntry + 1, entry);
    return writeLines(path, lines);
}

bool IniFile::DeleteSection(const QString &path, const QString &section)
{
    QStringList lines = readLines(path);
    const int header = findSection(lines, section);
    // With no such section there is nothing to remove, and this counts as success without touching
    // the file.
    if (header < 0)
        return true;
    const int end = sectionEnd(lines, header);
    // Removes the header and every line up to the next header, blank lines included.
    lines.erase(lines.begin() + header, lines.begin() + end);
    return writeLines(path, lines);
}

} // namespace platform
