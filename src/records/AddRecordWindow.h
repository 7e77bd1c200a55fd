#pragma once
// The add-record window (添加记录): the record panel in its add-record variant, in a window of its own. It
// works on the customer table like the main window's panel, but computes no short code, offers no region list,
// keeps "继续" enabled and closes itself on "退出". It opens read-only, showing the customer of the result grid's
// current row when the grid shows the customer table or the query result. Opened from the menu it is an
// independent window; opened by choosing a grid row, a modal dialog.
#include <QDialog>

class RecordPanel;
class RegionTree;
class ResultGrid;
namespace platform {
class DrawingBoard;
}

class AddRecordWindow : public QDialog {
    Q_OBJECT
public:
    // tree: the main window's region tree, which a save updates and whose current item a delete removes.
    AddRecordWindow(const ResultGrid *grid, RegionTree *tree);
    RecordPanel *panel() const { return m_panel; }

    // Whether choosing the grid's current row opens the window: the grid shows the customer table or the query
    // result, and the row is a record number of the customer table.
    static bool OpensOnRow(const ResultGrid &grid);

signals:
    void printRequested();   // "打印"
    void customersChanged(); // a customer was saved, changed or deleted

private:
    void showGridRow(const ResultGrid &grid);

    platform::DrawingBoard *画板1;
    RecordPanel *m_panel;
};
