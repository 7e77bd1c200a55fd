#pragma once
// The region tree: roots are the first-level regions; choosing an item fills its children once (its
// sub-regions, or else the customers of that region, nothing below the fourth level); the customers of a region
// come in batches, the first at once and the next whenever the last one read scrolls into sight, each batch
// walking on from where the one before stopped; opening a customer item
// asks for the customer to be shown. An item's level is its depth, 1 for the roots. A customer item holds its
// customer's id, so that namesakes open and go each as themselves.
#include "records/model/CustomerRecords.h"

#include <QTreeWidget>

class RegionTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit RegionTree(QWidget *parent = nullptr);

    void addRoot(const QString &regionName);
    // A saved customer appears under every item of levels 1 to 4 that carries its region's name.
    void addCustomerItems(const QString &regionName, const QString &customerName, records::CustomerId id);
    // A saved region appears as the last child of every item of its parent's level that carries the parent's name.
    void addRegionItems(const QString &parentName, int parentLevel, const QString &regionName);
    void fillChildren(QTreeWidgetItem *item);
    // Whether the walk of the item's customers has more to read, and reading its next batch.
    static bool canFetchMore(const QTreeWidgetItem *item);
    void fetchMore(QTreeWidgetItem *item);
    static constexpr int kBatchSize = 200;
    // After a customer was deleted: every item of that customer goes, wherever it is, and no other.
    void removeCustomerItems(records::CustomerId id);
    static int levelOf(const QTreeWidgetItem *item);
    static records::CustomerId customerOf(const QTreeWidgetItem *item); // 0 for a region item
    QList<QTreeWidgetItem *> itemsInTreeOrder() const;
    // Reads the tree anew (after other workstations changed regions or customers) with these roots: what was
    // filled is filled again and what was open stays open, and the current item stays while it is still there.
    void reload(const QStringList &roots);

signals:
    void openRequested(records::CustomerId id); // 0 when a region item was opened

protected:
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QString pathOf(const QTreeWidgetItem *item);
    void fetchWhatComesIntoSight();
    QList<QPersistentModelIndex> m_unfinished; // items whose walk of their customers has more to read
};
