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

// The program's folders, both derived from the run directory and ending with "/": the program folder is the run
// directory itself, the data folder holds the tables, the company file, the templates and the music.
QString ProgramFolder();
QString DataFolder();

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
