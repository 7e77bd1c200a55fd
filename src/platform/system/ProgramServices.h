#pragma once
// Seams for effects that tests must control or observe: the run directory, the clock, ending the program and
// writing whole files. Each has a real implementation; tests install a replacement and remove it afterwards.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {

// The folder of the executable, with "/" at the end. Tests point it at a temporary program folder.
QString RunDirectory();
void SetRunDirectory(const QString &folder); // empty restores the executable's folder

// The program's folders, all ending with "/". The program folder holds the settings file and the data folder; the
// data folder holds the tables, the company file, the templates and the music. The program folder is the run
// directory, unless the program runs as installed from the package: then it is the user's own folder
// $XDG_DATA_HOME/Tallyfern/ (by default ~/.local/share/Tallyfern/), so that each user of the machine keeps their
// own data. A run directory that holds a data/ folder is a program folder whatever else lies around it.
QString ProgramFolder();
QString DataFolder();

// Whether the program runs as installed from the package: from <prefix>/bin/ with its files in
// <prefix>/share/tallyfern/, and no data/ folder beside it.
bool RunsFromPackage();

// The folder of the files that come with the program and are never written: the guide "帮助.html", and data/ with
// the first data (music pieces and print templates) that a new data folder receives. The run directory, or
// <prefix>/share/tallyfern/ when the program runs from the package.
QString InstalledFilesFolder();

// Makes the user's program folder when the program runs from the package (readable by the user alone, as it holds
// the customers), and copies into its data folder each piece of the first data it lacks; a file already there is
// never replaced. Does nothing for a program folder beside the program. Returns what the operator must be told
// when the folder cannot be made, otherwise the empty text; a first-data file that cannot be copied is left to the
// data folder's set-up, which writes the originals the program carries.
QString PrepareProgramFolder();
// Only makes the folder, as PrepareProgramFolder does; whether the folder exists afterwards.
bool MakeProgramFolder();

// The current date and time.
QDateTime Now();
void SetClock(std::function<QDateTime()> clock); // empty restores the system clock

// Ends the program at once with the exit code; open windows are not asked. The steps registered with
// AtProgramEnd run first (the record store closes its open tables there).
void EndProgram(int code = 0);
void AtProgramEnd(std::function<void()> step);
void SetProgramEnder(std::function<void(int)> ender); // empty restores the real ending

// Writes a whole file atomically: a new file is written beside it, synced and renamed into place, so the old
// content stays byte for byte when any part of the write fails (a full disk included). Returns whether it worked.
bool WriteWholeFile(const QString &path, const QByteArray &content);
// Forces the names in a folder (a file renamed into place, one removed) onto the disk.
bool SyncFolder(const QString &folder);
// A test can make the next writes fail, as a full or read-only disk would.
void SetFileWriteFailure(std::function<bool(const QString &path)> shouldFail);
// Whether a test made writes to the path fail: files that are made by other means than WriteWholeFile ask it.
bool FileWriteRefused(const QString &path);

} // namespace platform
