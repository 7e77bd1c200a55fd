#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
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
        makeRoomForTitle(*box);
        const int pressed = box->exec();
        delete box.data();
        switch (pressed) {
        case QMessageBox::Ok:
            return AnswerOk;
        case QMessageBox::Cancel:
            return AnswerCancel;
        case QMessageBox::Yes:
            return AnswerYes;
        case QMessageBox::No:
            return AnswerNo;
        default: // the box went without an answer: the one that does not go on
            return (flags & 7) == MbYesNo ? AnswerNo : (flags & 7) == MbOkCancel ? AnswerCancel : AnswerOk;
        }
    }

private:
    // A box is only as wide as its text, and the window manager cuts a longer caption ("Tall… 0版"): the box is
    // made wide enough for its whole caption beside the caption bar's buttons.
    static void makeRoomForTitle(QMessageBox &box)
    {
        auto *grid = qobject_cast<QGridLayout *>(box.layout());
        if (!grid)
            return;
        QFont captionFont = box.font();
        captionFont.setBold(true);
        const int width = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) + kCaptionButtonsWidth;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    static constexpr int kCaptionButtonsWidth = 140; // the close button, the icon and the caption's margins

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
        case MbError:
            return QMessageBox::Critical;
        case MbQuestion:
            return QMessageBox::Question;
        case MbWarning:
            return QMessageBox::Warning;
        case MbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
        }
    }
};

NoticeShower &noticeShower()
{
    static NoticeShower shower;
    return shower;
}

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

void SetMessageService(MessageService *service)
{
    currentService() = service;
}

void ShowNotice(const QString &text)
{
    if (noticeShower())
        noticeShower()(text);
}

void SetNoticeShower(NoticeShower shower)
{
    noticeShower() = std::move(shower);
}

QWidget *AskingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace platform
