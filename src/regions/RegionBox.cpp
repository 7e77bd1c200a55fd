/*
 * An editable combo box that announces its drop-down before showing it, and adds or removes items
 * while putting the typed text back afterwards.
 */
#include "regions/RegionBox.h"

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

void RegionBox::appendKeepingText(const QString &name)
{
    const QString text = currentText();
    addItem(name);
    setEditText(text);
}

void RegionBox::removeKeepingText(const QString &name)
{
    const QString text = currentText();
    // Walks backwards, so removing an item never shifts the indexes still to be checked; every
    // item with that name goes.
    for (int i = count() - 1; i >= 0; --i)
        if (itemText(i) == name)
            removeItem(i);
    setEditText(text);
}
