#pragma once
// INI files in GB18030: read one value, write one value, delete a section.
// A missing file, section or key reads as the empty text. Section and key names match without regard to case.
// Values come back exactly as written (an "=" inside or spaces in front stay); line breaks inside a value are
// written as spaces, since a line break would end the entry. Writes replace the file atomically and use CRLF
// line ends; files with LF or CRLF line ends read alike.
#include <QString>

namespace platform {

class IniFile {
public:
    static QString Read(const QString &path, const QString &section, const QString &key,
                        const QString &defaultValue = {});
    // Both return false when the file could not be written; the file is then unchanged.
    static bool Write(const QString &path, const QString &section, const QString &key, const QString &value);
    static bool DeleteSection(const QString &path, const QString &section);
};

} // namespace platform
