#pragma once
// The rows of the grid's table that fit on the screen: rows first .. first + capacity - 1 of the whole table.
// The grid's view shows this page and the grid's own scroll bar moves it, so that what the view does (laying
// out its rows and headings, painting) costs the same for a thousand records as for a million.
#include <QAbstractTableModel>

class ResultGridModel;

class ResultGridPage : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultGridPage(ResultGridModel *table, QObject *parent = nullptr);

    // Both keep the page within the table; first is a row of the table counted from 0.
    void setFirst(int first);
    void setCapacity(int capacity);
    int first() const { return m_first; }
    int capacity() const { return m_capacity; }
    int lastFirst() const; // the first row that shows the table's last row at the bottom of a full page

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int rowsFor(int first, int capacity) const;

    ResultGridModel *m_table;
    int m_first = 0;
    int m_capacity = 1;
};
