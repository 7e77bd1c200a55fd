#pragma once
#include <QComboBox>

// The editable region combo box: it tells when its list is about to drop down, so that the list can be rebuilt.
class RegionBox : public QComboBox {
    Q_OBJECT
public:
    explicit RegionBox(QWidget *parent = nullptr);
    void showPopup() override;

signals:
    void aboutToShowPopup();
};
