#pragma once
// The window the operator works in after the login: the region tree, three tab pages (record panel, customer
// list, query grid), menus, toolbar, status bar and the tray icon. It opens the region, customer and user
// tables when created and closes them when destroyed.
#include "records/model/CustomerRecords.h"

#include <QMainWindow>

#include <memory>

class QEventLoopLocker;
class QMenu;
class QSystemTrayIcon;
class QToolBar;
class AddRecordWindow;
class RecordPanel;
class RegionEntryWindow;
class RegionTree;
class ResultGrid;
class StatusBar;
class TabControl;
class ListPage;
class QueryPage;
namespace printing {
class MainReport;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;
    static MainWindow *current(); // the main window of this run, or nullptr

    void setOperationText(const QString &text); // status part 3
    void setOperatorName(const QString &name);  // status part 1
    void showOperator();                        // OperatorName in the status bar and the tray hint
    // The pages that show table contents read them again, after the data changed under them.
    void reloadDataViews();
    void toolbarClicked(int index);
    void trayEvent(int kind); // 2: left double click, 3: right click
    void hideToTray();
    // Opens a region window whose added and deleted regions reach the region box and the tree at once.
    RegionEntryWindow *openRegionEntryWindow();
    // The last step of creation, taken once the window is on screen: asks for the company information when
    // the snapshot is incomplete and opens the company dialog on OK.
    void askForMissingCompanyInfo();

    ResultGrid *resultGrid() const;

private:
    void createControls();
    void createPages();
    void createMenus();
    void createPopupMenus();
    void createToolbar();
    void created();
    void fillRegionBoxAndRoots();
    void reloadChangedViews(const struct ChangedTables &changed);
    void loadCompanySnapshot();
    void on选择夹1CurrentChanged(int index);
    void on树型框1OpenRequested(records::CustomerId id);
    void addCustomer();
    AddRecordWindow *openAddRecordWindow();
    void openAddRecordWindowOnRow();
    void connectRecordSheet(AddRecordWindow *window);
    void connectCustomerViews(RecordPanel *panel);
    void openQueryWindow();
    void openCompanyInfo();
    void popUp(QMenu *menu);
    void printRecordSheet();
    void printQueryList();

    QWidget *m_central;
    QToolBar *工具条1;
    RegionTree *树型框1;
    TabControl *选择夹1;
    RecordPanel *m_panel;
    ListPage *m_listPage;
    QueryPage *m_queryPage;
    StatusBar *状态条1;
    std::unique_ptr<printing::MainReport> m_mainReport;
    QMenu *m_systemMenu = nullptr;
    QMenu *m_printMenu = nullptr;
    QMenu *m_photoMenu = nullptr;
    QMenu *m_musicMenu = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    // Held while the window hides in the tray: closing the last other window must not end the program then.
    std::shared_ptr<QEventLoopLocker> m_hiddenInTray;
};

// Opens the main window as an independent window and completes its creation.
MainWindow *OpenMainWindow();
