/*
 * Bounces a label sideways by passing control between two timers, so only one runs at a time. Each
 * tick gives the label a new red shade and moves it 2 pixels in the running timer's direction.
 */
#include "app/TitleMarquee.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

TitleMarquee::TitleMarquee(QLabel *label, QTimer *leftTimer, QTimer *rightTimer)
    : QObject(label), m_label(label), m_left(leftTimer), m_right(rightTimer)
{
    connect(m_left, &QTimer::timeout, this, &TitleMarquee::tickLeft);
    connect(m_right, &QTimer::timeout, this, &TitleMarquee::tickRight);
}

void TitleMarquee::start()
{
    m_left->start(50);
}

void TitleMarquee::stop()
{
    m_left->stop();
    m_right->stop();
}

void TitleMarquee::recolour()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(QRandomGenerator::global()->bounded(256), 0, 0));
    m_label->setPalette(palette);
}

void TitleMarquee::tickLeft()
{
    recolour();
    int left = m_label->x() - 2;
    // At the edge the step is undone, so the label holds still for one tick while the other timer
    // takes over: from x = -8, left becomes -10 and goes back to -8.
    if (left <= -10) {
        left += 2;
        m_right->start(50);
        m_left->stop();
    }
    m_label->move(left, m_label->y());
}

void TitleMarquee::tickRight()
{
    recolour();
    int left = m_label->x() + 2;
    if (left >= 180) {
        left -= 2;
        m_left->start(50);
        m_right->stop();
    }
    m_label->move(left, m_label->y());
}
