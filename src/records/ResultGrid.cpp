/*
 * A read-only grid that selects whole rows; it only stores its provider file's path.
 */
#include "records/ResultGrid.h"

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}
