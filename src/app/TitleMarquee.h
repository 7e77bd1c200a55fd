#pragma once
// The company name travelling to and fro on the list page: 2 pixels every 50 ms, one timer per direction,
// a new random red shade at every step. It turns at -9 and 179.
#include <QObject>

class QLabel;
class QTimer;

class TitleMarquee : public QObject {
    Q_OBJECT
public:
    TitleMarquee(QLabel *label, QTimer *leftTimer, QTimer *rightTimer);
    void start(); // from the label's current position, moving left
    void stop();
    void tickLeft();
    void tickRight();

private:
    void recolour();
    QLabel *m_label;
    QTimer *m_left;
    QTimer *m_right;
};
