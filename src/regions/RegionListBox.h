#pragma once
// A list box of the region window: tells when the operator picks an item, by a mouse press on it (also on the
// item already selected, so that a region can be loaded again) or by moving the selection with the keyboard.
// Items added or removed by the program raise nothing.
#include <QListWidget>

class RegionListBox : public QListWidget {
    Q_OBJECT
public:
    explicit RegionListBox(QWidget *parent = nullptr);
    // Removes the selection and the current item, as if nothing had been picked.
    void unselect();

signals:
    void itemChosen(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
