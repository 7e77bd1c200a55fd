#pragma once
namespace platform {
class SingleInstance;
}
class SplashWindow;
struct LoginHooks;

// Runs the program from process start to its end; returns the exit code.
int RunProgram(int argc, char **argv);

// Takes the single-instance marker. When another running copy holds it, tells the operator
// "此程序正在运行。" and returns false: this copy must then end without opening a window. A marker that cannot be
// taken at all (no lock file can be made in the program folder) is said so, and refuses the start too.
bool PassSingleInstanceCheck(platform::SingleInstance &guard);

// Opens the splash window; whatever closes it opens the login window as an independent window.
SplashWindow *OpenSplashWindow();

// What the login window needs from the program: the data folder set up, the main window opened after the login.
LoginHooks ProgramLoginHooks();
