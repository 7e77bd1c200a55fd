#pragma once
// The grid of the page "浏览查询" (表格2). It shows the table file its provider names, one column per field and
// one row per record, read on demand: the view shows only the page of rows that fits on the screen and the
// grid's own scroll bar moves that page, so a table of a million records opens and scrolls as fast as a small
// one. The current row is a record number; choosing a row (double click or Enter) asks for it to be opened.
// The right button offers the table as a CSV file, an Excel workbook or business cards, never over a file the
// program keeps.
//
// Whoever deletes the file the grid shows calls refresh() afterwards; the grid then shows nothing.
#include <QFrame>

class QMenu;
class QScrollBar;
class QTableView;
class ResultGridModel;
class ResultGridPage;

class ResultGrid : public QFrame {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    // Shows the table file from its first row, with no current row.
    void setProviderFile(const QString &path);
    QString providerFile() const;
    // Reads the table again, keeping the current row and the scroll position where they still exist.
    void refresh();

    int currentRow() const { return m_currentRow; } // a record number from 1; 0 when no row is current
    void setCurrentRow(int record);                 // scrolls the row into view
    int firstShownRow() const;                      // the record number of the top row

    void exportCsv();  // "导出为CSV文件…"
    void exportXlsx(); // "导出为Excel文件…"

    ResultGridPage *pageModel() const { return m_page; }
    QTableView *view() const { return m_view; }

signals:
    void rowChosen(int record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTableModelReset();
    int capacityForView() const;
    void fitPage();
    void scrollTo(int first);
    void showCurrentRow();
    void onViewCurrentChanged(const QModelIndex &current);
    bool navigate(int key, Qt::KeyboardModifiers modifiers);

    ResultGridModel *m_table;
    ResultGridPage *m_page;
    QTableView *m_view;
    QScrollBar *m_scroll;
    QMenu *m_menu;
    int m_currentRow = 0;
    bool m_placing = false; // the grid itself moves the view's current index
};
