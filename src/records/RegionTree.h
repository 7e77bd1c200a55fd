#pragma once
// The region tree: roots are the first-level regions; choosing an item fills its children once (its
// sub-regions, or else the customers of that region, nothing below the fourth level); opening a customer item
// asks for the customer to be shown. An item's level is its depth, 1 for the roots.
#include <QTreeWidget>

class RegionTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit RegionTree(QWidget *parent = nullptr);

    void addRoot(const QString &regionName);
    // A saved customer appears under every item of levels 1 to 4 that carries its region's name.
    void addCustomerItems(const QString &regionName, const QString &customerName);
    // A saved region appears as the last child of every item of its parent's level that carries the parent's name.
    void addRegionItems(const QString &parentName, int parentLevel, const QString &regionName);
    void fillChildren(QTreeWidgetItem *item);
    // After a customer was deleted: the current item goes, which is the customer's when it was opened here.
    void removeCurrentItem();
    static int levelOf(const QTreeWidgetItem *item);
    QList<QTreeWidgetItem *> itemsInTreeOrder() const;

signals:
    void openRequested(const QString &itemText);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
