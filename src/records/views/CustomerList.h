#pragma once
// The customer list of the page "图标显示": one icon per customer in record order, refilled each time the
// page is shown; the current item's customer is shown in a balloon tooltip. Each item holds its customer's id
// (Qt::UserRole), so that namesakes show and go each as themselves.
#include "records/model/CustomerRecords.h"

#include <QAbstractTableModel>
#include <QListView>

#include <map>

// Knows how many customers the table held when it was filled and reads their names page by page as the view
// asks for them, so that a long table costs no more than the pages in sight. Row r stands for record r + 1: the
// records listed when the model was filled keep their order, customers added later stand behind them (and are
// not listed before the next fill), and every customer deleted is taken out with removeCustomer.
class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    static const QStringList &ColumnCaptions(); // seven captions, with their leading spaces

    void refill();                               // from the customer table as it stands now
    void removeCustomer(records::CustomerId id); // after it was deleted from the table
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kPageRows = 256;
    static constexpr size_t kCachedPages = 64; // beyond that the cache starts afresh
    records::NamedCustomer customerAt(int row) const;

    int m_count = 0;
    records::CustomerId m_lastId = 0;   // the last customer listed; any later one was added after the fill
    QList<records::CustomerId> m_taken; // customers removed since the fill
    struct Removing {
        records::CustomerId id = 0;
        int row = -1;
    } m_removing;                                                 // the row being taken out, while views still see it
    mutable std::map<int, QList<records::NamedCustomer>> m_pages; // by page number
};

// The icons stand in a grid of equal cells, row by row, so the place of any item is reckoned from its row
// instead of being laid out item by item: showing and scrolling cost the same for a thousand customers as for a
// million.
//
// The tooltip belongs to the whole list: choosing an item makes its customer the tooltip's text and shows it,
// and it shows again whenever the mouse rests on the list.
class CustomerList : public QListView {
    Q_OBJECT
public:
    explicit CustomerList(QWidget *parent = nullptr);
    void refill();                                    // from the customer table, in record order
    void removeCustomer(records::CustomerId id);      // after it was deleted
    QString tooltipText() const { return m_tooltip; } // the text last shown, lines ended by CR LF
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onCurrentChanged(const QModelIndex &current);
    void showTooltip(const QPoint &globalPos);
    int columnsShown() const;
    int gridRows() const;
    QRect cellOf(int row) const; // in viewport coordinates
    CustomerListModel *m_model;
    QString m_tooltip;
    records::CustomerId m_tooltipCustomer = 0;
    bool m_pressed = false;       // a mouse button is down on the list
    bool m_showOnRelease = false; // an item chosen by that press: a tooltip shown now would vanish at the release
};
