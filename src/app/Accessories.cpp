/*
 * Holds fixed lists of candidate programs for the accessory menu and for system information, and
 * starts the first one found on the system. LaunchOrSayWhatToInstall adds a notice when none is
 * found. HelpFile and OpenHelpFile find and open the installed help page.
 */
#include "app/Accessories.h"

#include "platform/system/Processes.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/MessageBoxes.h"

const QList<AccessoryProgram> &AccessoryPrograms()
{
    // Each entry holds a menu text with an accelerator, the candidate executable names tried in
    // order, and two further texts.
    static const QList<AccessoryProgram> programs = {
        {QStringLiteral("&J.计算器"),
         {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"},
         QStringLiteral("启动了计算机"),
         QStringLiteral("计算器程序")},
        {QStringLiteral("&C.计事本"),
         {"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "pluma", "xed", "featherpad", "leafpad"},
         QStringLiteral("启动了计事本"),
         QStringLiteral("文本编辑程序")},
        {QStringLiteral("&K.扫雷"),
         {"gnome-mines", "kmines", "xdemineur"},
         QStringLiteral("启动了扫雷游戏"),
         QStringLiteral("扫雷游戏")},
        {QStringLiteral("&Q.听音乐"),
         {"rhythmbox", "elisa", "audacious", "lollypop", "strawberry", "clementine", "vlc"},
         QStringLiteral("启动了听音乐功能"),
         QStringLiteral("音乐播放程序")},
    };
    return programs;
}

const QStringList &SystemInformationPrograms()
{
    static const QStringList programs = {"hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"};
    return programs;
}

bool LaunchProgram(const QStringList &candidates)
{
    // The first candidate that FindProgram resolves decides the result: StartProgram's answer is
    // returned, and later candidates are not tried even if starting fails.
    for (const QString &candidate : candidates) {
        const QString program = platform::FindProgram(candidate);
        if (!program.isEmpty())
            return platform::StartProgram(program);
    }
    return false;
}

bool LaunchOrSayWhatToInstall(const QStringList &candidates, const QString &kind)
{
    if (LaunchProgram(candidates))
        return true;
    platform::ShowNotice(
        QStringLiteral("没有找到%1，请安装 %2 或 %3").arg(kind, candidates.value(0), candidates.value(1)));
    return false;
}

QString HelpFile()
{
    // The help page is looked up in the installed files folder, not the run directory.
    return platform::InstalledFilesFolder() + QStringLiteral("帮助.html");
}

void OpenHelpFile()
{
    platform::OpenDocument(HelpFile());
}
