#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {
namespace {

class WidgetMessageService : public MessageService {
public:
    int show(const QString &text, const QString &title, int flags) override
    {
        // On the heap and watched: should the asking window go while the box is open, it takes the box along.
        QPointer<QMessageBox> box = new QMessageBox(
            iconOf(flags), title.isEmpty() ? QApplication::applicationName() : title, text, {}, AskingWindow());
        box->setTextFormat(Qt::PlainText); // texts may carry stored text or file names
        addButtons(*box, flags);
        const int pressed = box->exec();
        delete box.data();
        switch (pressed) {
        case QMessageBox::Ok: return AnswerOk;
        case QMessageBox::Cancel: return AnswerCancel;
        case QMessageBox::Yes: return AnswerYes;
        case QMessageBox::No: return AnswerNo;
        default: // the box went without an answer: the one that does not go on
            return (flags & 7) == MbYesNo ? AnswerNo : (flags & 7) == MbOkCancel ? AnswerCancel : AnswerOk;
        }
    }

private:
    static void addButtons(QMessageBox &box, int flags)
    {
        switch (flags & 7) {
        case MbOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
            break;
        case MbYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
            box.button(QMessageBox::No)->setText(QStringLiteral("否"));
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        }
    }

    static QMessageBox::Icon iconOf(int flags)
    {
        switch (flags & 0x70) {
        case MbError: return QMessageBox::Critical;
        case MbQuestion: return QMessageBox::Question;
        case MbWarning: return QMessageBox::Warning;
        case MbInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
        }
    }
};

MessageService *&currentService()
{
    static MessageService *service = nullptr;
    return service;
}

} // namespace

int ShowMessage(const QString &text, const QString &title, int flags)
{
    static WidgetMessageService real;
    MessageService *service = currentService() ? currentService() : &real;
    return service->show(text, title, flags);
}

void SetMessageService(MessageService *service) { currentService() = service; }

QWidget *AskingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace platform
