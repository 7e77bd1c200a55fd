/*
 * Shows the customers as an icon grid whose layout is pure arithmetic: item i sits in grid row i /
 * columns and grid column i % columns, with the column count taken from the viewport width and the
 * fixed grid size. Hit testing, painting, selection, scrolling and keyboard moves all use that
 * formula, so nothing is laid out item by item. The model reads names in pages of kPageRows
 * records and keeps a few pages; removeCustomer() takes a row out after the customer is already
 * gone from the table. The view shows the current customer's tooltip when the current item
 * changes, or at mouse release while a button is down.
 */
#include "records/views/CustomerList.h"

#include "platform/system/PlatformError.h"
#include "platform/widgets/ControlDefaults.h"
#include "records/model/CustomerRecords.h"

#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// Draws the 32×32 item icon in code: a card with a figure on the left and three text lines on the
// right.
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
// cut short.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The rect handed to the delegate is the cell being painted, so the size hint is that whole
    // cell.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return option.rect.size();
    }
};

} // namespace

// Headings for all seven columns; data() fills only column 0, and the others carry headings alone.
const QStringList &CustomerListModel::ColumnCaptions()
{
    static const QStringList captions = {"  地区",    "    客户列表",         "  联系人", "       地址", "   联系电话",
                                         "     手机", "                 备注"};
    return captions;
}

void CustomerListModel::refill()
{
    beginResetModel();
    m_count = records::CustomerRecords::Count();
    // The id of the last record, used by removeCustomer() as the upper bound for ids.
    m_lastId = records::CustomerRecords::IdAt(m_count);
    // Removed ids are forgotten and cached pages dropped, since the numbering starts afresh.
    m_taken.clear();
    m_pages.clear();
    endResetModel();
}

// The customer is gone from the table, so the customers before it are the records before the first one with a
// higher id; its row is the next one.
void CustomerListModel::removeCustomer(records::CustomerId id)
{
    // Nothing happens for an id out of range, one already removed, or one the table still holds
    // (NumberOf() not 0).
    if (id <= 0 || id > m_lastId || m_taken.contains(id) || records::CustomerRecords::NumberOf(id) != 0)
        return;
    // With ids 3, 5 and 8 at records 1 to 3, once 5 is gone the first record after it is 8 at
    // number 2, which gives row 1, where 5 stood.
    const int row = records::CustomerRecords::FirstNumberAfter(id) - 1;
    // A row at or past the current count is not in the list.
    if (row >= m_count)
        return;
    // The table has closed up already; until the row is gone the rows after it stand one record further back.
    m_pages.clear();
    // Views may ask for data between begin and end; customerAt() then answers the removed row with
    // its id alone and shifts the later rows by one. The mapping ends before m_count drops, so
    // after endRemoveRows() rows read the table directly.
    m_removing = {id, row};
    beginRemoveRows({}, row, row);
    m_removing = {};
    // A second call for the same id now returns early.
    m_taken.append(id);
    --m_count;
    endRemoveRows();
}

records::NamedCustomer CustomerListModel::customerAt(int row) const
{
    // While row 4 is being removed, row 4 gives the removed id and row 6 reads table row 5.
    if (m_removing.row >= 0 && row >= m_removing.row) {
        if (row == m_removing.row)
            return {m_removing.id, QString()};
        --row;
    }
    // Pages are numbered from 0; page p holds records p * kPageRows + 1 onward.
    const int page = row / kPageRows;
    auto cached = m_pages.find(page);
    if (cached == m_pages.end()) {
        // A full cache is emptied as a whole before the new page goes in.
        if (m_pages.size() >= kCachedPages)
            m_pages.clear();
        QList<records::NamedCustomer> customers;
        try {
            customers = records::CustomerRecords::NamesAt(page * kPageRows + 1, kPageRows);
        } catch (const platform::PlatformError &) {
            // A damaged record leaves its page without names; the customers stay reachable by their ids.
            for (int n = page * kPageRows + 1; n <= (page + 1) * kPageRows; ++n)
                customers.append({records::CustomerRecords::IdAt(n), QString()});
        }
        cached = m_pages.emplace(page, std::move(customers)).first;
    }
    const int at = row - page * kPageRows;
    // A short last page yields an empty customer for rows past its end.
    return at < cached->second.size() ? cached->second.at(at) : records::NamedCustomer();
}

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int CustomerListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCaptions().size());
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    // Only column 0 has content; UserRole carries the id that onCurrentChanged() reads.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        return customerAt(index.row()).name;
    if (role == Qt::UserRole)
        return customerAt(index.row()).id;
    if (role == Qt::DecorationRole) {
        // Built once on first use and shared by every item.
        static const QIcon icon = customerCardIcon();
        return icon;
    }
    return {};
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
    setGridSize(QSize(96, 80)); // room for a name on two lines below its icon
    setItemDelegate(new CellDelegate(this));
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Connected after setModel(), which replaces the selection model; a connection made earlier
    // would stay with the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CustomerList::onCurrentChanged);
}

void CustomerList::refill()
{
    m_model->refill();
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
    const records::CustomerId id = current.data(Qt::UserRole).toLongLong();
    const QString text = records::CustomerRecords::TooltipText(id);
    // A customer without tooltip text leaves the previous tooltip and its customer in place.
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
    // m_pressed is set before the base handler because that handler changes the current item,
    // which calls onCurrentChanged() at once and must see the button as down.
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    m_pressed = true;
    QListView::mousePressEvent(event);
}

void CustomerList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so the tooltip is shown only once the release has been handled.
    QListView::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_showOnRelease && currentIndex().isValid())
        showTooltip(viewport()->mapToGlobal(visualRect(currentIndex()).bottomRight()));
    // Cleared even without a current item, so a later release shows nothing left over.
    m_showOnRelease = false;
}

bool CustomerList::viewportEvent(QEvent *event)
{
    // Any tooltip request over the viewport shows the current customer's text, wherever the mouse
    // is; returning true keeps the base class from handling it.
    if (event->type() == QEvent::ToolTip && !m_tooltip.isEmpty()) {
        showTooltip(static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return QListView::viewportEvent(event);
}

int CustomerList::columnsShown() const
{
    // A 500-pixel viewport holds 5 cells of 96; a viewport narrower than one cell still counts one
    // column.
    return std::max(1, viewport()->width() / gridSize().width());
}

int CustomerList::gridRows() const
{
    const int columns = columnsShown();
    // Rounded up: 23 customers in 5 columns take 5 grid rows.
    return (m_model->rowCount() + columns - 1) / columns;
}

QRect CustomerList::cellOf(int row) const
{
    const QSize cell = gridSize();
    const int columns = columnsShown();
    // Row 7 in 5 columns sits in column 2 of grid row 1, at (192, 80) in content coordinates
    // before the scroll offsets are taken off.
    return QRect(
        QPoint((row % columns) * cell.width() - horizontalOffset(), (row / columns) * cell.height() - verticalOffset()),
        cell);
}

QRect CustomerList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.column() != 0)
        return {};
    return cellOf(index.row());
}

QModelIndex CustomerList::indexAt(const QPoint &point) const
{
    const QSize cell = gridSize();
    const int x = point.x() + horizontalOffset(), y = point.y() + verticalOffset();
    // Points in the strip to the right of the last column hit no item.
    if (x < 0 || y < 0 || x / cell.width() >= columnsShown())
        return {};
    // A 64-bit product, so a deep scroll times the column count cannot overflow before it is
    // compared with the count.
    const qint64 row = qint64(y / cell.height()) * columnsShown() + x / cell.width();
    return row < m_model->rowCount() ? m_model->index(int(row), 0) : QModelIndex();
}

void CustomerList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect cell = visualRect(index);
    if (!cell.isValid())
        return;
    // Cell top in content coordinates. With EnsureVisible, a cell above the viewport is aligned to
    // the top and one below it to the bottom, and a cell in view leaves the position alone; for a
    // 400-pixel viewport and a cell at viewport top 420, the value becomes its content top + 80 -
    // 400.
    const int top = cell.top() + verticalOffset();
    const int height = viewport()->height();
    int value = verticalOffset();
    if (hint == PositionAtTop || (hint == EnsureVisible && cell.top() < 0))
        value = top;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && cell.bottom() >= height))
        value = top + cell.height() - height;
    else if (hint == PositionAtCenter)
        value = top + (cell.height() - height) / 2;
    verticalScrollBar()->setValue(value);
}

// Nothing to lay out item by item: the scroll range follows from the count and the width.
void CustomerList::doItemsLayout()
{
    // Runs QAbstractItemView's layout, skipping QListView's, which would place every item one by
    // one.
    QAbstractItemView::doItemsLayout();
}

void CustomerList::updateGeometries()
{
    // Content height is grid rows times 80; the maximum leaves the last grid row at the bottom.
    // The horizontal range is 0, so horizontalOffset() is always 0.
    const int height = gridRows() * gridSize().height();
    verticalScrollBar()->setSingleStep(gridSize().height() / 4);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void CustomerList::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // A new width can change the column count and so move every cell, so the whole viewport is
    // repainted.
    viewport()->update();
}

void CustomerList::scrollContentsBy(int dx, int dy)
{
    QAbstractItemView::scrollContentsBy(dx, dy);
}

int CustomerList::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int CustomerList::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QModelIndex CustomerList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return {};
    const int columns = columnsShown();
    // Page moves cover the visible grid: 5 columns and a 400-pixel viewport with 80-pixel cells
    // move 25 items.
    const int rowsInView = std::max(1, viewport()->height() / gridSize().height());
    // With no current item, moves start from the first one.
    const int from = currentIndex().isValid() ? currentIndex().row() : 0;
    int to = from;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        to = from - 1;
        break;
    case MoveRight:
    case MoveNext:
        to = from + 1;
        break;
    case MoveUp:
        to = from - columns;
        break;
    case MoveDown:
        to = from + columns;
        break;
    case MovePageUp:
        to = from - columns * rowsInView;
        break;
    case MovePageDown:
        to = from + columns * rowsInView;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = count - 1;
        break;
    }
    // Moves past either end stop at the first or last item: up from item 2 in 5 columns gives -3,
    // clamped to 0.
    return m_model->index(std::clamp(to, 0, count - 1), 0);
}

// The items whose cells meet the rectangle, a range per grid row.
void CustomerList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    const QSize cell = gridSize();
    // Selection is worked out in content coordinates.
    const QRect area = rect.normalized().translated(horizontalOffset(), verticalOffset());
    const int columns = columnsShown();
    const int firstColumn = std::max(0, area.left() / cell.width());
    // Capped so a rectangle reaching past the right edge does not spill into the next grid row.
    const int lastColumn = std::min(columns - 1, area.right() / cell.width());
    QItemSelection selection;
    for (int gridRow = std::max(0, area.top() / cell.height()); gridRow <= area.bottom() / cell.height(); ++gridRow) {
        const int first = gridRow * columns + firstColumn;
        const int last = std::min(gridRow * columns + lastColumn, m_model->rowCount() - 1);
        // A grid row starting past the last item ends the walk; every row below it starts later
        // still.
        if (first > last)
            break;
        selection.select(m_model->index(first, 0), m_model->index(last, 0));
    }
    selectionModel()->select(selection, flags);
}

QRegion CustomerList::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only the rows in sight, plus two grid rows of margin, become rectangles, so selecting every
    // customer does not build a region per item.
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    const int shownFrom = firstShown.isValid() ? firstShown.row() : 0;
    const int shownTo = shownFrom + columnsShown() * (viewport()->height() / gridSize().height() + 2);
    QRegion region;
    for (const QItemSelectionRange &range : selection)
        for (int row = std::max(range.top(), shownFrom); row <= std::min(range.bottom(), shownTo); ++row)
            region += cellOf(row);
    return region;
}

// Only the cells in sight are painted, and only their customers are read.
void CustomerList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QSize cell = gridSize();
    const int columns = columnsShown();
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    // Grid rows met by the dirty rectangle, in content coordinates.
    const int firstRow = std::max(0, area.top() / cell.height());
    const int lastRow = area.bottom() / cell.height();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    // The hovered item comes from the cursor position, since no mouse event is at hand while
    // painting.
    const QModelIndex hovered =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    for (int gridRow = firstRow; gridRow <= lastRow; ++gridRow)
        for (int column = 0; column < columns; ++column) {
            const int row = gridRow * columns + column;
            // Past the last item the grid holds nothing more, so painting ends for both loops.
            if (row >= m_model->rowCount())
                return;
            const QModelIndex index = m_model->index(row, 0);
            QStyleOptionViewItem item = option;
            item.rect = cellOf(row).adjusted(1, 1, -1, -1);
            // Selection, focus and hover are cleared from the shared options and set again for
            // each item.
            item.state = option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
            if (selectionModel()->isSelected(index))
                item.state |= QStyle::State_Selected;
            if (index == current && hasFocus())
                item.state |= QStyle::State_HasFocus;
            if (index == hovered)
                item.state |= QStyle::State_MouseOver;
            // Each cell is painted by its index's delegate, with a margin of 1 pixel on every
            // side.
            itemDelegateForIndex(index)->paint(&painter, item, index);
        }
}
