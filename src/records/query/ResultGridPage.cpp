/*
 * Maps a window of the whole table onto a small model: page row r is table row m_first + r, and at
 * most m_capacity rows exist. A reset of the table is relayed as the page's own reset, with the
 * first row clamped to the new size. setFirst() only announces changed contents and row headings,
 * while setCapacity() inserts and removes rows so the view keeps the rows it has already laid out.
 */
#include "records/query/ResultGridPage.h"

#include "records/query/ResultGridModel.h"

#include <algorithm>

ResultGridPage::ResultGridPage(ResultGridModel *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(m_table, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_table, &QAbstractItemModel::modelReset, this, [this] {
        // The table may have shrunk: with capacity 20 and first 80, a reload to 50 records moves
        // first to 30.
        m_first = std::clamp(m_first, 0, lastFirst());
        endResetModel();
    });
}

int ResultGridPage::lastFirst() const
{
    // For 1000 records and capacity 30 this is 970; a table no larger than the page gives 0.
    return std::max(0, m_table->rowCount() - m_capacity);
}

int ResultGridPage::rowsFor(int first, int capacity) const
{
    // Rows left from first, capped at the capacity; 0 when first lies past the end.
    return std::clamp(m_table->rowCount() - first, 0, capacity);
}

// Moving the page keeps its row count: the rows change their content.
void ResultGridPage::setFirst(int first)
{
    first = std::clamp(first, 0, lastFirst());
    if (first == m_first)
        return;
    m_first = first;
    // An empty page has no index(0, 0) to name, so nothing is signalled.
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

// A smaller page loses rows at its end. A larger one gains rows at its end, and at its top where the table has
// no more rows below; the rows it had keep their content throughout.
void ResultGridPage::setCapacity(int capacity)
{
    // A page always has room for at least one row.
    capacity = std::max(1, capacity);
    const int before = rowCount();
    if (capacity < m_capacity) {
        const int after = rowsFor(m_first, capacity);
        // m_capacity changes between begin and end, so rowCount() gives the old count before the
        // removal and the new one after it.
        if (after < before)
            beginRemoveRows({}, after, before - 1);
        m_capacity = capacity;
        if (after < before)
            endRemoveRows();
        return;
    }
    // Near the end the page grows upward: with 100 records, first 80 and capacity 20 grown to 30,
    // first becomes 70 and rows 0..9 are inserted at the top, with the capacity raised to 20 + 10
    // so rowCount() is 30 at endInsertRows().
    const int first = std::clamp(m_first, 0, std::max(0, m_table->rowCount() - capacity));
    if (first < m_first) {
        beginInsertRows({}, 0, m_first - first - 1);
        m_capacity = before + (m_first - first);
        m_first = first;
        endInsertRows();
    }
    const int rows = rowCount();
    const int after = rowsFor(m_first, capacity);
    if (after > rows)
        beginInsertRows({}, rows, after - 1);
    m_capacity = capacity;
    if (after > rows)
        endInsertRows();
}

int ResultGridPage::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rowsFor(m_first, m_capacity);
}

int ResultGridPage::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->columnCount();
}

QVariant ResultGridPage::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_table->data(m_table->index(m_first + index.row(), index.column()), role);
}

QVariant ResultGridPage::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        // Row headings use the table row, so they show record numbers, not page positions.
        section += m_first;
    }
    return m_table->headerData(section, orientation, role);
}
