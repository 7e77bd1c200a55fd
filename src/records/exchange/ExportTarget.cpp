#include "records/exchange/ExportTarget.h"

#include "platform/system/ProgramServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace records {
namespace {

// The file a write to the path reaches: links followed, "." and ".." resolved as far as the folders exist.
QString WrittenFile(QString path)
{
    for (int hop = 0; hop < 16 && QFileInfo(path).isSymLink(); ++hop)
        path = QFileInfo(path).symLinkTarget();
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + '/' + info.fileName();
}

bool Within(const QString &file, const QString &folder)
{
    QString container = QFileInfo(folder).canonicalFilePath();
    if (container.isEmpty())
        container = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return file == container || file.startsWith(container + '/');
}

// The program, its guide and its settings lie in the program folder itself; exports beside them are fine.
bool IsProgramFolderFile(const QString &file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    return info.exists() && info.absolutePath() == QFileInfo(platform::ProgramFolder()).canonicalFilePath() &&
           (info.isExecutable() || suffix == "html" || suffix == "chm" || suffix == "ini");
}

bool IsProgramsOwnFile(const QString &path)
{
    static const QStringList ownKinds = {"edb", "edt", "ini", "grd", "lock"};
    const QString file = WrittenFile(path);
    return Within(file, platform::DataFolder()) || Within(file, platform::ProgramFolder() + "bak") ||
           ownKinds.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive) ||
           file == WrittenFile(QCoreApplication::applicationFilePath()) || IsProgramFolderFile(file);
}

} // namespace

QString RefusalToExportTo(const QString &path)
{
    if (!IsProgramsOwnFile(path))
        return {};
    return QStringLiteral("不能导出到 %1：数据文件夹、暂存文件夹bak和程序自己的文件（数据表、配置、模板、程序本身）"
                          "都不能用来保存导出的文件，请另选位置。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace records
