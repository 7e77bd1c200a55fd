/*
 * Maps the Windows font faces that the window layouts name to families installed here, for the
 * screen and for printing. InstallFontSubstitutions registers Qt substitutions and sets the
 * application font; PrintFaces gives a fallback list for each group of faces.
 */
#include "platform/widgets/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace platform {
namespace {

QString firstInstalled(const QStringList &candidates)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &c : candidates)
        if (families.contains(c, Qt::CaseInsensitive))
            return c;
    // When no candidate is installed, the last one is still returned, so each chain below ends in
    // the choice before it and falls back further.
    return candidates.last();
}

} // namespace

void InstallFontSubstitutions()
{
    const QString sans = firstInstalled({"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei", "Sans Serif"});
    const QString serif = firstInstalled({"Noto Serif CJK SC", "Noto Serif SC", "AR PL UMing CN", sans});
    const QString kai = firstInstalled({"AR PL UKai CN", "AR PL KaitiM GB", serif});
    // Qt replaces each listed face with the first substitute it finds, so brush-style faces try
    // the Kai choice, then serif, then sans.
    for (const char *face : {"华文新魏", "楷体_GB2312", "楷体", "方正舒体", "华文行楷", "华文楷体"})
        QFont::insertSubstitutions(QString::fromUtf8(face), {kai, serif, sans});
    for (const char *face : {"宋体", "新宋体", "仿宋_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(face), {serif, sans});
    for (const char *face : {"黑体", "微软雅黑", "MS Sans Serif", "Tahoma"})
        QFont::insertSubstitutions(QString::fromUtf8(face), {sans});

    // A 9-point sans becomes the default font of every control that names no face of its own.
    QFont base(sans, 9);
    QApplication::setFont(base);
}

QStringList PrintFaces(const QString &face)
{
    static const QStringList kaiFaces = {"华文新魏", "楷体_GB2312", "楷体", "方正舒体", "华文行楷", "华文楷体"};
    static const QStringList heiFaces = {"黑体", "微软雅黑", "MS Sans Serif", "Tahoma"};
    static const QStringList songFaces = {"宋体", "新宋体", "仿宋_GB2312"};
    const QString ming = QStringLiteral("AR PL UMing CN"), hei = QStringLiteral("WenQuanYi Zen Hei"),
                  kai = QStringLiteral("AR PL UKai CN");
    if (kaiFaces.contains(face))
        return {kai, ming, hei, face};
    if (heiFaces.contains(face))
        return {hei, ming, face};
    if (songFaces.contains(face))
        return {ming, hei, face};
    return {face, ming, hei}; // a Latin face as named, Chinese from the print faces
}

QFont LayoutFont(const QString &face, int pointSize)
{
    QFont font(face, pointSize);
    return font;
}

} // namespace platform
