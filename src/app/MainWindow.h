#pragma once
#include <QMainWindow>

// The window the operator works in after the login.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
};

// Opens the main window as an independent window.
MainWindow *OpenMainWindow();
