#pragma once
// A pair of spin buttons, up above down, as sits beside a number box. Pressing one reports +1 (up) or -1 (down);
// the buttons repeat while held, like the platform's spin control.
#include <QWidget>

class QToolButton;

class SpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit SpinButtons(QWidget *parent = nullptr);

signals:
    void stepped(int delta);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
};
