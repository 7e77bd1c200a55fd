#pragma once
// Message boxes: a fixed text, an optional title, an icon and a button set, answered by the button pressed.
// Every box goes through the current MessageService, so tests can script the answers and read the texts.
#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum MessageFlags {
    MbOk = 0,
    MbOkCancel = 1,
    MbYesNo = 4,
    MbError = 16,
    MbQuestion = 32,
    MbWarning = 48,
    MbInformation = 64,
};

enum MessageAnswer {
    AnswerOk = 0,
    AnswerCancel = 1,
    AnswerYes = 5,
    AnswerNo = 6,
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const QString &text, const QString &title, int flags) = 0;
};

// Shows a box and returns the answer (AnswerOk, AnswerCancel, AnswerYes or AnswerNo).
int ShowMessage(const QString &text, const QString &title = {}, int flags = MbOk);

// Replaces the service that shows boxes; nullptr restores the real one.
void SetMessageService(MessageService *service);

// Tells the operator what just happened (a save, a search that found nobody) without a box that must be
// closed: the main window shows it in its status bar. Without a main window the notice goes nowhere.
void ShowNotice(const QString &text);
using NoticeShower = std::function<void(const QString &text)>;
void SetNoticeShower(NoticeShower shower); // empty: notices go nowhere

// The window a box or a dialog belongs to, so that it opens centred over it: the modal dialog in front, else the
// active window; nullptr (centred on the screen) when the program has no window in front.
QWidget *AskingWindow();

} // namespace platform
