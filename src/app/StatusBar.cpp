#include "app/StatusBar.h"

#include "platform/widgets/ControlDefaults.h"
#include "platform/widgets/Controls.h"

#include <QLabel>

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    static const int widths[kPartCount] = {90, 90, 105, 200, 135, 45, 130};
    int left = 0;
    for (int i = 0; i < kPartCount; ++i) {
        const QByteArray name = "part" + QByteArray::number(i);
        auto *part = platform::MakeControl<QLabel>(this, name.constData(), {left, 0, widths[i], 25});
        part->setFrameShape(QFrame::Panel);
        part->setFrameShadow(QFrame::Sunken);
        left += widths[i];
        m_parts.append(part);
    }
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

void StatusBar::setDatabaseText(const QString &text)
{
    QLabel *part = m_parts.at(4);
    part->setText(part->fontMetrics().elidedText(text, Qt::ElideRight, part->contentsRect().width()));
    part->setToolTip(platform::PlainToolTip(text));
}

QString StatusBar::notice() const
{
    return m_notice->isHidden() ? QString() : m_noticeText;
}

QString StatusBar::partText(int part) const
{
    return m_parts.at(part)->text();
}
