/*
 * Keeps a QTabBar at the top and a list of page frames below it. When the bar's current tab
 * changes, only the matching page is shown and the index is emitted again. Controls are placed
 * with coordinates measured from the control's top, so that the bar's height is included.
 */
#include "app/TabControl.h"

#include <QFrame>
#include <QMouseEvent>
#include <QTabBar>

TabControl::TabControl(QWidget *parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setExpanding(false);
    m_bar->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        for (int i = 0; i < m_pages.size(); ++i)
            m_pages[i]->setVisible(i == index);
        emit currentChanged(index);
    });
}

QWidget *TabControl::addPage(const QString &caption)
{
    auto *page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);
    page->setGeometry(0, kBarHeight, width(), height() - kBarHeight);
    // Only the first page starts visible, matching the bar's first tab being current.
    page->setVisible(m_pages.isEmpty());
    m_pages.append(page);
    const QSignalBlocker quiet(m_bar); // adding the first tab would report a page change before the page exists
    m_bar->addTab(caption);
    return page;
}

int TabControl::currentIndex() const
{
    return m_bar->currentIndex();
}

void TabControl::setCurrentIndex(int index)
{
    m_bar->setCurrentIndex(index);
}

void TabControl::place(QWidget *control, int pageIndex, const QRect &geometry)
{
    control->setParent(m_pages.at(pageIndex));
    // Example: a control given y 454 lands at y 454 − kBarHeight inside its page.
    control->setGeometry(geometry.translated(0, -kBarHeight));
    control->show();
}

void TabControl::mousePressEvent(QMouseEvent *event)
{
    // Reports the press in global coordinates, then lets the base class handle the event.
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void TabControl::resizeEvent(QResizeEvent *)
{
    // Pages added before the control has its final size take their correct size here.
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    for (QWidget *page : m_pages)
        page->setGeometry(0, kBarHeight, width(), height() - kBarHeight);
}
