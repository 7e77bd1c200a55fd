#pragma once
// The user's guide in a window of the program's own, so that help works on a computer without a desktop
// browser: the guide's contents on the left, the guide on the right with its links working, and a button that
// hands the guide to the desktop's browser after all. One window at a time; opening it again brings it forward.
//
// An independent window: it has no parent and deletes itself when closed. Open it with OpenHelpWindow().
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();

private:
    void load();
    void fillContents(const QString &html);
    void on目录Clicked(QListWidgetItem *item);

    QListWidget *目录;
    QTextBrowser *帮助正文;
    QPushButton *浏览器按钮, *退出按钮;
};

HelpWindow *OpenHelpWindow();
