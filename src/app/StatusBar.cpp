#include "app/StatusBar.h"

#include "platform/widgets/ControlDefaults.h"
#include "platform/widgets/Controls.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int kWidths[StatusBar::kPartCount] = {90, 90, 105, 200, 135, 45, 130};
// What the database part may take from the time and the operation parts: the time ("23:59:59") and the longest
// operation text ("启动完毕可以进行操作了") stay whole.
constexpr int kTimeRoom = 70, kOperationRoom = 160;

} // namespace

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    for (int i = 0; i < kPartCount; ++i) {
        const QByteArray name = "part" + QByteArray::number(i);
        auto *part = platform::MakeControl<QLabel>(this, name.constData(), {0, 0, kWidths[i], 25});
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        m_parts.append(part);
    }
    layOutParts(kWidths[4]);
    setPartText(0, QStringLiteral("当前操作员"));
    m_parts[0]->setToolTip(QStringLiteral("当前操作员"));
    setPartText(2, QStringLiteral("当前操作项目"));
    setPartText(5, QStringLiteral("时间"));
    // Over the operation's part only: the part beside it names the database in use.
    m_notice = platform::MakeControl<QLabel>(this, "notice", m_parts[3]->geometry());
    m_notice->setFrameShape(QFrame::Panel);
    m_notice->setFrameShadow(QFrame::Sunken);
    m_notice->setAutoFillBackground(true);
    m_notice->hide();
}

void StatusBar::setPartText(int part, const QString &text)
{
    m_parts.at(part)->setText(text);
    if (part == 3)
        m_notice->hide();
}

void StatusBar::showNotice(const QString &text)
{
    const int room = m_notice->contentsRect().width() - 2 * m_notice->margin();
    m_noticeText = text;
    m_notice->setText(m_notice->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    m_notice->setToolTip(platform::PlainToolTip(text));
    m_notice->show();
    m_notice->raise();
}

// The parts side by side, the database part as wide as asked: what it takes beyond its own width comes from the
// time part first, then from the operation part (and the notice over it), each down to its room.
void StatusBar::layOutParts(int databaseWidth)
{
    int widths[kPartCount];
    std::copy(std::begin(kWidths), std::end(kWidths), widths);
    int extra = std::clamp(databaseWidth - kWidths[4], 0, kWidths[6] - kTimeRoom + kWidths[3] - kOperationRoom);
    const int fromTime = std::min(extra, kWidths[6] - kTimeRoom);
    widths[6] -= fromTime;
    widths[3] -= extra - fromTime;
    widths[4] += extra;
    int left = 0;
    for (int i = 0; i < kPartCount; ++i) {
        m_parts[i]->setGeometry(left, 0, widths[i], 25);
        left += widths[i];
    }
    if (m_notice)
        m_notice->setGeometry(m_parts[3]->geometry());
}

void StatusBar::setDatabaseText(const QStringList &texts, const QString &toolTip)
{
    QLabel *part = m_parts.at(4);
    // the frame, and a little more, as a text's drawn width may pass its advance by a pixel or two
    const auto widthFor = [&](const QString &text) {
        return part->fontMetrics().horizontalAdvance(text) + part->width() - part->contentsRect().width() + 4;
    };
    const int room = kWidths[4] + kWidths[6] - kTimeRoom + kWidths[3] - kOperationRoom;
    QString text = texts.value(texts.size() - 1);
    for (const QString &form : texts)
        if (widthFor(form) <= room) {
            text = form;
            break;
        }
    layOutParts(widthFor(text));
    part->setText(part->fontMetrics().elidedText(text, Qt::ElideMiddle, part->contentsRect().width()));
    part->setToolTip(platform::PlainToolTip(toolTip.isEmpty() ? texts.value(0) : toolTip));
}

QString StatusBar::notice() const
{
    return m_notice->isHidden() ? QString() : m_noticeText;
}

QString StatusBar::partText(int part) const
{
    return m_parts.at(part)->text();
}
