#pragma once
// The tab page "图标显示": the customer list under a band where the company name travels to and fro. The list
// is refilled and the name starts moving each time the page is shown; the name stops when another page is.
#include <QObject>

class CustomerList;
class QLabel;
class QTimer;
class TabControl;
class TitleMarquee;

class ListPage : public QObject {
    Q_OBJECT
public:
    ListPage(TabControl *tabs, int pageIndex);
    void shown();
    void left();
    CustomerList *list() const { return 超级列表框1; }

private:
    CustomerList *超级列表框1;
    QWidget *画板6;
    QLabel *标签14;
    QTimer *时钟3, *时钟4;
    TitleMarquee *m_marquee;
};
