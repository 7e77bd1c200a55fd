#pragma once
// The customer list of the page "图标显示": one icon per customer in record order, refilled each time the
// page is shown; the current item's customer is shown in a balloon tooltip. Each item holds its customer's id
// (Qt::UserRole), so that namesakes show and go each as themselves.
#include "records/CustomerRecords.h"

#include <QAbstractTableModel>
#include <QListView>

class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    static const QStringList &ColumnCaptions(); // seven captions, with their leading spaces

    void setCustomers(QList<records::NamedCustomer> customers);
    void removeCustomer(records::CustomerId id);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<records::NamedCustomer> m_customers;
};

// The tooltip belongs to the whole list: choosing an item makes its customer the tooltip's text and shows it,
// and it shows again whenever the mouse rests on the list.
class CustomerList : public QListView {
    Q_OBJECT
public:
    explicit CustomerList(QWidget *parent = nullptr);
    void refill();                       // from the customer table, in record order
    void removeCustomer(records::CustomerId id);      // after it was deleted
    QString tooltipText() const { return m_tooltip; } // the text last shown, lines ended by CR LF

signals:
    void rightButtonPressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onCurrentChanged(const QModelIndex &current);
    void showTooltip(const QPoint &globalPos);
    CustomerListModel *m_model;
    QString m_tooltip;
    records::CustomerId m_tooltipCustomer = 0;
    bool m_pressed = false;        // a mouse button is down on the list
    bool m_showOnRelease = false;  // an item chosen by that press: a tooltip shown now would vanish at the release
};
