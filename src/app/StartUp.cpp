#include "app/StartUp.h"

#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "dataset/DataFolderSetup.h"
#include "dataset/OfficeMode.h"
#include "maintenance/RestoreSwap.h"
#include "platform/system/ProgramServices.h"
#include "platform/system/SharedValues.h"
#include "platform/system/SingleInstance.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ProgramIcon.h"
#include "users/LoginWindow.h"

bool PassSingleInstanceCheck(platform::SingleInstance &guard)
{
    switch (guard.take()) {
    case platform::SingleInstance::Outcome::Acquired:
        return true;
    case platform::SingleInstance::Outcome::HeldByAnother:
        platform::ShowMessage(QStringLiteral("此程序正在运行。"), {}, platform::MbOk | platform::MbWarning);
        return false;
    case platform::SingleInstance::Outcome::Unavailable:
        break;
    }
    platform::ShowMessage(QStringLiteral("无法建立运行标记文件，程序不能启动：\n%1").arg(guard.errorText()),
                          QStringLiteral("提示"), platform::MbOk | platform::MbError);
    return false;
}

LoginHooks ProgramLoginHooks()
{
    return {[] {
                const QString message = dataset::EnsureDataFolder(platform::DataFolder());
                return DataFolderState{message, dataset::DataTablesExist(platform::DataFolder())};
            },
            [] { OpenMainWindow(); }};
}

SplashWindow *OpenSplashWindow()
{
    auto *splash = new SplashWindow;
    splash->setWindowIcon(platform::ProgramIcon());
    splash->setOnClosed([] { (new LoginWindow(ProgramLoginHooks()))->show(); });
    splash->show();
    return splash;
}

int RunProgram(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv);
    // The name, not the display name: Qt would append a display name to every window's caption, the splash
    // window's empty one included. Message boxes without a title of their own show the name.
    QApplication::setApplicationName(platform::kProgramTitleText);
    platform::InstallFontSubstitutions();

    platform::ProgramTitle = platform::kProgramTitleText;
    // Installed from the package, the user's own program folder must exist before its marker can be taken there.
    if (const QString problem = platform::PrepareProgramFolder(); !problem.isEmpty()) {
        platform::ShowMessage(problem, QStringLiteral("提示"), platform::MbOk | platform::MbError);
        return 1;
    }
    platform::SingleInstance guard(QStringLiteral("Hostrevin"));
    if (!PassSingleInstanceCheck(guard))
        return 0;
    if (!maintenance::SettleInterruptedRestoreAtStart(platform::DataFolder())) // before any table is opened
        return 1;
    if (!dataset::EnterOfficeModeAtStart()) // before the login reads the user table
        return 1;

    OpenSplashWindow();
    return app.exec();
}
