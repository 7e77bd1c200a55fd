/*
 * Asks the operator for a file to open or save through a modal QFileDialog. When an answer
 * function has been set, it returns that function's answer instead and shows nothing.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {
namespace {

FileDialogAnswer &answerOverride()
{
    // Empty until SetFileDialogAnswer stores a function; an empty std::function tests false.
    static FileDialogAnswer answer;
    return answer;
}

QString runDialog(QFileDialog::AcceptMode mode, const QString &title, const QString &filter,
                  const QString &defaultSuffix)
{
    if (answerOverride())
        return answerOverride()(title, filter);
    QFileDialog dialog(nullptr, title, QString(), filter);
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file, while saving also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancelled or empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultSuffix)
{
    return runDialog(QFileDialog::AcceptOpen, title, filter, defaultSuffix);
}

QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultSuffix)
{
    return runDialog(QFileDialog::AcceptSave, title, filter, defaultSuffix);
}

// Passing an empty function brings the real dialog back.
void SetFileDialogAnswer(FileDialogAnswer answer) { answerOverride() = std::move(answer); }

} // namespace platform
