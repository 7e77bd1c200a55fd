#include "records/ExportTarget.h"

#include "platform/ProgramServices.h"

#include <QDir>
#include <QFileInfo>

namespace records {
namespace {

// The path with every link and "..", as far as it exists: a file not yet there is judged by its folder.
QString Resolved(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + '/' + info.fileName();
}

bool IsInside(const QString &path, const QString &folder)
{
    const QString resolvedFolder = Resolved(folder);
    return !resolvedFolder.isEmpty() && (path + '/').startsWith(resolvedFolder + '/');
}

} // namespace

QString RefusalToExportTo(const QString &path)
{
    const QString target = Resolved(path);
    const QFileInfo info(target);
    const QString suffix = info.suffix().toLower();
    // In the program folder itself: the program, its guide and its settings. Exports beside them are fine.
    const bool programFolderFile = info.exists() && info.absolutePath() == Resolved(platform::ProgramFolder()) &&
                                   (info.isExecutable() || suffix == "html" || suffix == "chm" || suffix == "ini");
    if (!IsInside(target, platform::DataFolder()) && !programFolderFile)
        return {};
    return QStringLiteral("不能导出到 %1：这是本程序自己的文件。请换一个文件名或文件夹。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace records
