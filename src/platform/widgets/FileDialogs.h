#pragma once
// File dialogs behind a seam: tests answer them with a path (or the empty text for Cancel).
#include <QString>

#include <functional>

namespace platform {

// Shows an open-file dialog; returns the chosen path, or the empty text when the operator cancels.
QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultSuffix);
QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultSuffix);

using FileDialogAnswer = std::function<QString(const QString &title, const QString &filter)>;
void SetFileDialogAnswer(FileDialogAnswer answer); // empty restores the real dialogs

} // namespace platform
