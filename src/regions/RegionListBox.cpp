/*
 * Lets the base list widget handle each mouse press and key first, then reports a pick by row
 * through itemChosen, so listeners see the selection already updated.
 */
#include "regions/RegionListBox.h"

#include <QMouseEvent>

RegionListBox::RegionListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void RegionListBox::unselect()
{
    clearSelection();
    setCurrentRow(-1);
}

void RegionListBox::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (QListWidgetItem *item = itemAt(event->position().toPoint()))
        emit itemChosen(row(item));
}

void RegionListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // Only a key that moved the current row onto a selected item counts; a key that leaves the row
    // where it was raises nothing.
    if (currentRow() != before && currentRow() >= 0 && currentItem()->isSelected())
        emit itemChosen(currentRow());
}
