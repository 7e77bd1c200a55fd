#pragma once
// The tab page "浏览查询": the grid of whichever table file its provider names, the print settings panel that
// shares the grid's place, and the three buttons below them. Showing the page points the grid at the customer
// table.
#include <QObject>

class PrintFieldPanel;
class QPushButton;
class QWidget;
class ResultGrid;
class TabControl;

class QueryPage : public QObject {
    Q_OBJECT
public:
    QueryPage(TabControl *tabs, int pageIndex);
    void shown();
    ResultGrid *grid() const { return 表格2; }
    PrintFieldPanel *printSettings() const { return 分组框3; }

signals:
    void queryRequested();
    void printRequested();
    void backRequested();

private:
    QWidget *画板3;
    ResultGrid *表格2;
    PrintFieldPanel *分组框3;
    QPushButton *超级按钮3, *超级按钮4, *超级按钮5;
};
