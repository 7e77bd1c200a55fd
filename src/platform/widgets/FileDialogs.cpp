#include "platform/widgets/FileDialogs.h"

#include "platform/widgets/MessageBoxes.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

namespace platform {
namespace {

// Qt's widget file dialog names the kinds of its entries ("Folder", "pdf File") through the icon provider,
// whose words its Chinese catalogue lacks.
class ChineseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        if (info.isSymLink())
            return QStringLiteral("快捷方式");
        return info.suffix().isEmpty() ? QStringLiteral("文件") : QStringLiteral("%1 文件").arg(info.suffix());
    }
};

constexpr QSize kDialogSize(760, 480);
constexpr int kDateColumn = 3;        // of the detail view: name, size, kind, date
constexpr int kDateColumnWidth = 150; // a whole date and time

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
    ChineseFileTypes types;
    dialog->setIconProvider(&types);
    dialog->resize(kDialogSize);
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->resizeSection(kDateColumn, kDateColumnWidth);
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

void SetFileDialogAnswer(FileDialogAnswer answer)
{
    answerOverride() = std::move(answer);
}

} // namespace platform
