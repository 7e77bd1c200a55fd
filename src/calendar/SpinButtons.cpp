/*
 * Builds the up and down buttons as children of this widget and turns each click into stepped(+1)
 * or stepped(-1). resizeEvent splits the widget's height between the two buttons.
 */
#include "calendar/SpinButtons.h"

#include <QToolButton>

namespace {

QToolButton *makeButton(QWidget *parent, Qt::ArrowType arrow, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SpinButtons::SpinButtons(QWidget *parent)
    : QWidget(parent), m_up(makeButton(this, Qt::UpArrow, "up")), m_down(makeButton(this, Qt::DownArrow, "down"))
{
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void SpinButtons::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
    m_down->setGeometry(0, half, width(), height() - half);
}
