#pragma once
// The print settings "打印设置" of the page "浏览查询": the operator ticks which of the fifteen customer fields
// to print, "保存设置" builds the print selection table and shows it in the result grid, "打印" previews what
// the grid shows, "退出设置" closes the panel and deletes the table. The ticks stay as they are for the run.
#include <QGroupBox>

#include <array>

class QCheckBox;
class QPushButton;
class ResultGrid;

class PrintFieldPanel : public QGroupBox {
    Q_OBJECT
public:
    // The panel lies below the grid inside the grid's board; opening it shortens the grid.
    PrintFieldPanel(QWidget *board, ResultGrid *grid);

    void openPanel();     // "打　印" on the page
    void selectAll();     // "全选" clicked: every field box takes its state
    void saveSelection(); // "保存设置"
    void printGrid();     // "打印", and the toolbar's print button while the page is shown
    void closePanel();    // "退出设置"

private:
    void createControls();

    ResultGrid *m_grid;
    std::array<QCheckBox *, 15> m_fieldBoxes; // 选择框1 .. 选择框15: field i
    QWidget *画板4;
    QCheckBox *选择框16;
    QPushButton *超级按钮6, *超级按钮7, *超级按钮8;
};
