#pragma once
#include <QComboBox>

// The editable region combo box: it tells when its list is about to drop down, so that the list can be rebuilt.
class RegionBox : public QComboBox {
    Q_OBJECT
public:
    explicit RegionBox(QWidget *parent = nullptr);
    void showPopup() override;

    // Adding to or removing from the list leaves the box's text alone: the first item added to an empty box
    // would otherwise become its text, and removing the chosen item would replace the text by a neighbour.
    void appendKeepingText(const QString &name);
    void removeKeepingText(const QString &name);

signals:
    void aboutToShowPopup();
};
