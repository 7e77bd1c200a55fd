#pragma once
// A tab control whose pages' controls are placed in the tab control's own coordinates, as the window layouts
// give them: the tab bar runs along the top and every page covers the area below it.
#include <QWidget>

class QTabBar;

class TabControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 28;

    explicit TabControl(QWidget *parent = nullptr);
    QWidget *addPage(const QString &caption);
    QWidget *page(int index) const { return m_pages.value(index); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    QTabBar *tabBar() const { return m_bar; }

    // Places a control on a page at a rectangle given relative to the tab control.
    void place(QWidget *control, int pageIndex, const QRect &geometry);

signals:
    void currentChanged(int index);
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTabBar *m_bar;
    QList<QWidget *> m_pages;
};
