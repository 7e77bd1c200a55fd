#include "records/RegionBox.h"

RegionBox::RegionBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the box completes typed pinyin initials itself
}

void RegionBox::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}
