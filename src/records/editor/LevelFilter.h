#pragma once
// The level filter: six radio buttons that decide which regions the region box offers, "全部" or one level.
#include <QGroupBox>

class QRadioButton;
class RegionBox;

class LevelFilter : public QGroupBox {
    Q_OBJECT
public:
    LevelFilter(QWidget *parent, RegionBox *regionBox);
    void selectAll();          // selects "全部" without rebuilding the list
    void rebuildRegionList();  // the list for the selected button
    int selectedLevel() const; // 0 for "全部", else 1 to 5

private:
    void onRegionChosen();
    RegionBox *m_regionBox;
    QList<QRadioButton *> m_buttons; // 单选框1 .. 单选框6
};
