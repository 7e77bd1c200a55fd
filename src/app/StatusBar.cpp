#include "app/StatusBar.h"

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
}

void StatusBar::setPartText(int part, const QString &text) { m_parts.at(part)->setText(text); }

QString StatusBar::partText(int part) const { return m_parts.at(part)->text(); }
