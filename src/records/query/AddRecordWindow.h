#pragma once
// The add-record window (添加记录): the record panel in its add-record variant, in a window of its own. It
// works on the customer table like the main window's panel, but computes no short code, offers no region list,
// keeps "继续" enabled and closes itself on "退出". It opens read-only, showing the customer that the result
// grid's current row names when the grid shows the customer table or the query result. Opened from the menu it
// is an independent window; opened by choosing a grid row, a modal dialog. Whoever opens it connects its panel's
// signals to the views that show customers.
#include <QDialog>

class RecordPanel;
class ResultGrid;
namespace platform {
class DrawingBoard;
}

class AddRecordWindow : public QDialog {
    Q_OBJECT
public:
    explicit AddRecordWindow(const ResultGrid *grid);
    RecordPanel *panel() const { return m_panel; }

    // Whether choosing the grid's current row opens the window: the grid shows the customer table or the query
    // result, and the row's customer is still stored.
    static bool OpensOnRow(const ResultGrid &grid);

signals:
    void printRequested();   // "打印"
    void customersChanged(); // a customer was saved, changed or deleted

private:
    void showGridRow(const ResultGrid &grid);

    platform::DrawingBoard *画板1;
    RecordPanel *m_panel;
};
