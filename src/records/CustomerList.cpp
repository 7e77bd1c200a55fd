/*
 * Shows the customers as icons in a list view over a table model whose only filled column is the
 * name, with the customer's id under Qt::UserRole and a drawn card icon. The view keeps the
 * tooltip text and the id of its customer; refill and removeCustomer clear both when that customer
 * leaves the list. A tooltip shown during a press would vanish at the release, so the press and
 * release handlers put it off until the button is up. viewportEvent answers each hover request
 * with the stored text.
 */
#include "records/CustomerList.h"

#include "records/CustomerRecords.h"
#include "platform/widgets/ControlDefaults.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

QIcon customerCardIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 130), 1.2));
    p.setBrush(QColor(235, 242, 255));
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 190));
    p.drawEllipse(QRectF(7, 10, 7, 7));
    p.drawRoundedRect(QRectF(6, 17, 9, 6), 2, 2);
    p.setBrush(QColor(150, 160, 180));
    p.drawRect(QRectF(17, 11, 9, 2));
    p.drawRect(QRectF(17, 16, 9, 2));
    p.drawRect(QRectF(17, 21, 6, 2));
    return QIcon(pixmap);
}

// Every item fills its grid cell, so that a long name goes on to a second line below the icon instead of being
// cut short; the size is the same for every item, which keeps laying out a long list cheap.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The option's rectangle is the grid cell, 96 by 80 as the view sets it.
        return option.rect.size();
    }
};

} // namespace

const QStringList &CustomerListModel::ColumnCaptions()
{
    static const QStringList captions = {"  地区", "    客户列表", "  联系人", "       地址", "   联系电话",
                                         "     手机", "                 备注"};
    return captions;
}

void CustomerListModel::setCustomers(QList<records::NamedCustomer> customers)
{
    beginResetModel();
    m_customers = std::move(customers);
    endResetModel();
}

void CustomerListModel::removeCustomer(records::CustomerId id)
{
    // Walking backwards lets a removal leave the rows still to be checked where they were; every
    // row holding the id goes.
    for (qsizetype row = m_customers.size() - 1; row >= 0; --row)
        if (m_customers[row].id == id) {
            beginRemoveRows({}, int(row), int(row));
            m_customers.removeAt(row);
            endRemoveRows();
        }
}

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_customers.size());
}

int CustomerListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCaptions().size());
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    // Only column 0 carries data; the other captioned columns stay empty.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        return m_customers.at(index.row()).name;
    if (role == Qt::UserRole)
        return m_customers.at(index.row()).id;
    if (role == Qt::DecorationRole) {
        // Drawn on first use and shared by every row.
        static const QIcon icon = customerCardIcon();
        return icon;
    }
    return {};
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections outside the seven captions fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return ColumnCaptions().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

CustomerList::CustomerList(QWidget *parent) : QListView(parent), m_model(new CustomerListModel(this))
{
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // Batched layout places 500 items per pass, so a long list appears without one long stall.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setGridSize(QSize(96, 80)); // room for a name on two lines below its icon
    setItemDelegate(new CellDelegate(this));
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CustomerList::onCurrentChanged);
}

void CustomerList::refill()
{
    m_model->setCustomers(records::CustomerRecords::AllNames());
    m_tooltip.clear(); // no item is current in the new list
    m_tooltipCustomer = 0;
}

void CustomerList::removeCustomer(records::CustomerId id)
{
    if (id == m_tooltipCustomer) {
        m_tooltip.clear();
        m_tooltipCustomer = 0;
    }
    m_model->removeCustomer(id);
}

void CustomerList::onCurrentChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    // The id, not the name, picks the customer, so namesakes each get their own text.
    const records::CustomerId id = current.data(Qt::UserRole).toLongLong();
    const QString text = records::CustomerRecords::TooltipText(id);
    // A customer that gives no text leaves the previous tooltip in place.
    if (text.isEmpty())
        return;
    m_tooltip = text;
    m_tooltipCustomer = id;
    // Qt hides a tooltip at every mouse button release, so a click shows it once the button is up.
    if (m_pressed)
        m_showOnRelease = true;
    else
        showTooltip(viewport()->mapToGlobal(visualRect(current).bottomRight()));
}

void CustomerList::showTooltip(const QPoint &globalPos)
{
    QToolTip::showText(globalPos, platform::PlainToolTip(m_tooltip), viewport());
}

void CustomerList::mousePressEvent(QMouseEvent *event)
{
    // The signal goes out before the base class changes the current item.
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    m_pressed = true;
    QListView::mousePressEvent(event);
}

void CustomerList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so a current change it causes still sees the button as down.
    QListView::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_showOnRelease && currentIndex().isValid())
        showTooltip(viewport()->mapToGlobal(visualRect(currentIndex()).bottomRight()));
    // Cleared on every release, so a later plain release shows nothing.
    m_showOnRelease = false;
}

bool CustomerList::viewportEvent(QEvent *event)
{
    // With no stored text the base class handles the tooltip as usual.
    if (event->type() == QEvent::ToolTip && !m_tooltip.isEmpty()) {
        showTooltip(static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return QListView::viewportEvent(event);
}
