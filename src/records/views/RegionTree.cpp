#include "records/views/RegionTree.h"

#include "platform/widgets/ControlDefaults.h"
#include "records/model/CustomerRecords.h"
#include "regions/RegionEditing.h"

#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>

namespace {

QIcon customerIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 190));
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    return QIcon(pixmap);
}

// Every item shows its full name as its tooltip, since long names are cut at the tree's edge. A region item that
// may still get children shows an expand arrow until it is filled; items below the fourth level never get any.
QTreeWidgetItem *regionItem(const QString &name, int level)
{
    auto *item = new QTreeWidgetItem({name});
    item->setToolTip(0, platform::PlainToolTip(name));
    if (level <= 4)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

constexpr int kCustomerRole = Qt::UserRole;
constexpr int kResumeRole = Qt::UserRole + 1; // on a region item: the customer its walk goes on after

// A customer carries the same icon whether the tree read it or a save added it.
QTreeWidgetItem *customerItem(const records::NamedCustomer &customer)
{
    static const QIcon icon = customerIcon();
    const QString &name = customer.name;
    auto *item = new QTreeWidgetItem({name});
    item->setData(0, kCustomerRole, customer.id);
    item->setIcon(0, icon);
    item->setToolTip(0, platform::PlainToolTip(name));
    return item;
}

} // namespace

RegionTree::RegionTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Long names scroll sideways instead of being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            fillChildren(current);
    });
    // Opening an item by its arrow chooses it, so that it is filled; once the view is done expanding, since
    // filling adds rows.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        QMetaObject::invokeMethod(
            this,
            [this, expanded = QPersistentModelIndex(indexFromItem(item))] {
                if (expanded.isValid())
                    setCurrentItem(itemFromIndex(expanded));
            },
            Qt::QueuedConnection);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RegionTree::fetchWhatComesIntoSight);
    connect(this, &QTreeWidget::itemExpanded, this, &RegionTree::fetchWhatComesIntoSight, Qt::QueuedConnection);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit openRequested(customerOf(item)); });
}

// Qt makes the first item current when the tree first gets the focus, as the main window opens. That is no
// choice of the operator, so the tree keeps no current item until the operator chooses one.
void RegionTree::focusInEvent(QFocusEvent *event)
{
    if (currentItem()) {
        QTreeWidget::focusInEvent(event);
        return;
    }
    const QSignalBlocker quiet(this);
    QTreeWidget::focusInEvent(event);
    setCurrentItem(nullptr);
}

void RegionTree::addRoot(const QString &regionName)
{
    addTopLevelItem(regionItem(regionName, 1));
}

int RegionTree::levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (; item; item = item->parent())
        ++level;
    return level;
}

QList<QTreeWidgetItem *> RegionTree::itemsInTreeOrder() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(const_cast<RegionTree *>(this)); *it; ++it)
        items.append(*it);
    return items;
}

records::CustomerId RegionTree::customerOf(const QTreeWidgetItem *item)
{
    return item->data(0, kCustomerRole).toLongLong();
}

void RegionTree::addCustomerItems(const QString &regionName, const QString &customerName, records::CustomerId id)
{
    // An item still walking its customers meets the new one at the end of its walk.
    for (QTreeWidgetItem *item : itemsInTreeOrder())
        if (levelOf(item) <= 4 && item->text(0) == regionName && !canFetchMore(item))
            item->addChild(customerItem({id, customerName}));
}

void RegionTree::addRegionItems(const QString &parentName, int parentLevel, const QString &regionName)
{
    for (QTreeWidgetItem *item : itemsInTreeOrder())
        if (levelOf(item) == parentLevel && item->text(0) == parentName)
            item->addChild(regionItem(regionName, parentLevel + 1));
}

// An item is filled once: with its sub-regions, or when it has none with the first batch of its region's
// customers. Each child is added as soon as it is read, so that a damaged record stopping the fill leaves the
// items before it.
void RegionTree::fillChildren(QTreeWidgetItem *item)
{
    if (item->childCount() == 0 && !canFetchMore(item) && levelOf(item) <= 4) {
        const int childLevel = levelOf(item) + 1;
        regions::ForEachSubRegion(
            item->text(0), [item, childLevel](const QString &name) { item->addChild(regionItem(name, childLevel)); });
        if (item->childCount() == 0)
            fetchMore(item);
    }
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool RegionTree::canFetchMore(const QTreeWidgetItem *item)
{
    return item->data(0, kResumeRole).toLongLong() > 0;
}

void RegionTree::fetchMore(QTreeWidgetItem *item)
{
    const records::CustomerId after = item->data(0, kResumeRole).toLongLong();
    item->setData(0, kResumeRole, QVariant()); // a walk stopped by a damaged record does not go on
    QList<QTreeWidgetItem *> batch;
    const auto addBatch = qScopeGuard([&] { item->addChildren(batch); });
    const records::CustomerId resume = records::CustomerRecords::ForEachInRegionAfter(
        item->text(0), after, kBatchSize,
        [&batch](const records::NamedCustomer &customer) { batch.append(customerItem(customer)); });
    if (resume > 0) {
        item->setData(0, kResumeRole, resume);
        if (!m_unfinished.contains(indexFromItem(item)))
            m_unfinished.append(indexFromItem(item));
    }
}

// The next batch of an open item is read once its last child is in sight, or nearly (a child under a closed item
// has no place in the view).
void RegionTree::fetchWhatComesIntoSight()
{
    for (qsizetype i = 0; i < m_unfinished.size();) {
        QTreeWidgetItem *item = m_unfinished[i].isValid() ? itemFromIndex(m_unfinished[i]) : nullptr;
        if (!item || !canFetchMore(item)) {
            m_unfinished.removeAt(i);
            continue;
        }
        const QTreeWidgetItem *last = item->child(item->childCount() - 1);
        const QRect lastPlace = last ? visualItemRect(last) : QRect();
        if (item->isExpanded() && lastPlace.isValid() && lastPlace.bottom() >= 0 &&
            lastPlace.top() < viewport()->height() * 2)
            fetchMore(item);
        else
            ++i;
    }
}

void RegionTree::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    fetchWhatComesIntoSight();
}

void RegionTree::removeCustomerItems(records::CustomerId id)
{
    if (id <= 0)
        return;
    const QList<QTreeWidgetItem *> items = itemsInTreeOrder();
    // Backwards, so that an item goes before any item above it (a customer item chosen as a region gets children).
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (customerOf(*item) == id)
            delete *item;
}

// An item's place in the tree by the texts from its root down; a customer item by its customer too.
QString RegionTree::pathOf(const QTreeWidgetItem *item)
{
    QString path;
    for (const QTreeWidgetItem *at = item; at; at = at->parent())
        path.prepend(at->text(0) + QLatin1Char('\n'));
    return path + QString::number(customerOf(item));
}

void RegionTree::reload(const QStringList &roots)
{
    QSet<QString> filled, expanded;
    for (const QTreeWidgetItem *item : itemsInTreeOrder()) {
        if (item->childCount() > 0 || canFetchMore(item))
            filled.insert(pathOf(item));
        if (item->isExpanded())
            expanded.insert(pathOf(item));
    }
    const QString current = currentItem() ? pathOf(currentItem()) : QString();
    clear();
    for (const QString &name : roots)
        addRoot(name);
    std::function<void(QTreeWidgetItem *)> restore = [&](QTreeWidgetItem *item) {
        const QString path = pathOf(item);
        if (path == current)
            setCurrentItem(item);
        if (!filled.contains(path))
            return;
        fillChildren(item);
        item->setExpanded(expanded.contains(path));
        for (int i = 0; i < item->childCount(); ++i)
            restore(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        restore(topLevelItem(i));
}
