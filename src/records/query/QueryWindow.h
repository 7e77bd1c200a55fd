#pragma once
// The query window: the operator picks a field of the customer table, types a text and "查　询" copies every
// customer whose field matches it by pronunciation (initials, full pinyin, characters) into the query result
// "cxb.edb", which the result grid then shows. Each query replaces the result; the result's files are deleted
// when the window is destroyed. Its "打 印" only tells whoever prints.
//
// A query that runs longer than a moment shows its progress and "取消" in the window; cancelling leaves the previous
// result. While it runs the windows keep painting but take no other input.
//
// The window stays above the grid's window without blocking it: the result exists only while the window is
// open, and the operator works on it in the grid meanwhile (opens a row, exports it). It closes with the grid's
// window, and the grid then shows the customer table again. It opens beside the grid rather than over its rows,
// or where the operator last moved it in this run, with the caret in the search text; Enter there queries too.
// A line beside the buttons says what the last query found.
#include "records/query/CustomerQuery.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QComboBox;
class QMoveEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ResultGrid;
namespace platform {
class DrawingBoard;
}

class QueryWindow : public QDialog {
    Q_OBJECT
public:
    explicit QueryWindow(ResultGrid *grid); // a dialog over the grid's window
    ~QueryWindow() override;

    void query(); // "查　询"

signals:
    void printRequested(); // "打 印"

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void createControls();
    void fillFieldNames();
    std::optional<records::ChosenCustomers> findMatches(int field);
    void showProgress(int tested, int total);
    void hideProgress();
    void placeBesideGrid();

    QPointer<ResultGrid> m_grid;
    QStringList m_fieldNames; // the customer table's field names in field order
    platform::DrawingBoard *画板1;
    QLabel *透明标签1;
    QComboBox *组合框1;
    QLineEdit *编辑框1;
    QPushButton *超级按钮1, *超级按钮2, *按钮1;
    // In the place of "打 印" and "退 出" while a long query runs: how far it got, and "取消", which stops it.
    QProgressBar *进度条1;
    QPushButton *取消按钮;
    bool m_cancelled = false;
    QLabel *结果标签;                 // what the last query found
    std::optional<QPoint> m_placedAt; // where the window put itself; a move elsewhere is the operator's
};

// Where a window of the size goes so that it covers as little of the grid's area as the screen allows: below,
// above, right of or left of the grid, kept inside the screen; below wins a tie.
QPoint PlaceBeside(const QRect &grid, const QSize &size, const QRect &screen);

// Shows the query window of the grid's window, opening it when it is not open yet.
QueryWindow *OpenQueryWindow(ResultGrid *grid);
