#include "platform/widgets/FileDialogs.h"

#include "platform/widgets/MessageBoxes.h"

#include <QFileDialog>
#include <QPointer>

namespace platform {
namespace {

FileDialogAnswer &answerOverride()
{
    static FileDialogAnswer answer;
    return answer;
}

QString runDialog(QFileDialog::AcceptMode mode, const QString &title, const QString &filter,
                  const QString &defaultSuffix)
{
    if (answerOverride())
        return answerOverride()(title, filter);
    // Centred over the window that asked; on the heap and watched, so that the window may take it along.
    QPointer<QFileDialog> dialog = new QFileDialog(AskingWindow(), title, QString(), filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setDefaultSuffix(defaultSuffix);
    const bool chosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString path = chosen ? dialog->selectedFiles().first() : QString();
    delete dialog.data();
    return path;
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

void SetFileDialogAnswer(FileDialogAnswer answer) { answerOverride() = std::move(answer); }

} // namespace platform
