#pragma once
// The company's own particulars, kept in section "jbxx" of the data folder's "khda.ini": the login shows the
// name, the main window takes a snapshot for the printouts, the company dialog edits all six.
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

enum class CompanyKey { Name, Address, Phone1, Phone2, ContactPerson, ContactPhone };
inline constexpr CompanyKey kCompanyKeys[] = {CompanyKey::Name,   CompanyKey::Address,       CompanyKey::Phone1,
                                              CompanyKey::Phone2, CompanyKey::ContactPerson, CompanyKey::ContactPhone};

namespace CompanyInfo {

QString FilePath(); // DataFolder + "khda.ini"
// An absent file or key reads as empty text.
QString Read(CompanyKey key);
// Whether the value reached the disk; a failed write leaves the file as it was.
bool Write(CompanyKey key, const QString &value);
// Removes the section of the company information (the six values) and keeps the other sections of the file;
// whether the file could be written.
bool Erase();

// Where the company file is kept instead of the data folder (in office mode on the server, so that every workstation
// prints the same letterhead). `load` fills in the file's bytes (none when nothing is kept) and says whether it could
// read them; `save` stores new bytes and says whether it could. The file's format stays that of "khda.ini".
struct FileStorage {
    std::function<bool(QByteArray &content)> load;
    std::function<bool(const QByteArray &content)> save;
};
// Installs the storage; an empty one goes back to the data folder's file.
void UseStorage(FileStorage storage);

} // namespace CompanyInfo
} // namespace platform
