#pragma once
// The result texts of the folder archive.
#include <QString>

namespace maintenance::archive {

// "读取文件" + PATH + "失败！" and the like: the step, the path in capital letters, "失败！".
inline QString StepFailed(const char *step, const QString &path)
{
    return QString::fromUtf8(step) + path.toUpper() + QStringLiteral("失败！");
}

inline QString AlreadyExists(const QString &path)
{
    return QStringLiteral("文件") + path + QStringLiteral("已经存在。");
}

} // namespace maintenance::archive
