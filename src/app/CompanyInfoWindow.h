#pragma once
// The company information dialog: the six values of section "jbxx" of the data folder's "khda.ini".
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class DrawingBoard;
}

class CompanyInfoWindow : public QDialog {
    Q_OBJECT
public:
    CompanyInfoWindow();

private:
    void on按钮2Clicked(); // 保存设置
    void on按钮4Clicked(); // 删除
    void clearBoxes();

    platform::DrawingBoard *画板1;
    QList<QLabel *> m_labels;
    QList<QLineEdit *> m_boxes; // 编辑框1..6, in key order
    QPushButton *按钮2, *按钮4, *按钮1;
};
