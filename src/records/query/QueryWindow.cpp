/*
 * Drives the query window. On construction it builds the controls, removes any stale result, fills
 * the field box from the customer table and places itself beside the grid. A query looks up the
 * chosen field's number and tests the customers with a callback that lets events run while
 * InputOnlyTo passes input only to "取消". It then copies the chosen customers into the result and
 * points the grid at it. The destructor deletes the result and turns the grid back to the customer
 * table. MovedTo remembers where the operator put the window.
 */
#include "records/query/QueryWindow.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/PlatformError.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/model/TableRows.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace platform;

namespace {

// A query shorter than 300 ms never shows the progress bar. Events run at most every 40 ms, and
// that gap is checked only when the store reports, every 512 records.
constexpr qint64 kProgressAfterMs = 300;
constexpr qint64 kEventsEveryMs = 40;

// The event types counted as input; Close is among them so no window closes while a query runs.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// While a query tests the customers, the program takes no input but what reaches the one control: the windows
// go on painting and the timers running, but no handler changes or closes a table under the query, and no
// window closes. Events reach a widget through its window, so they are held back at the widget.
class InputOnlyTo : public QObject {
public:
    explicit InputOnlyTo(QWidget *open) : m_open(open) { qApp->installEventFilter(this); }
    ~InputOnlyTo() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isInput(event->type()) || watched->isWindowType())
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // The open control and any widget inside it keep their input.
        if (widget && (widget == m_open || m_open->isAncestorOf(widget)))
            return false;
        event->setAccepted(event->type() != QEvent::Close); // an accepted close would close the window
        return true;
    }

private:
    QWidget *m_open;
};

qint64 NowMs()
{
    return Now().toMSecsSinceEpoch();
}

// Where the operator left the window last, for the rest of the run.
std::optional<QPoint> &MovedTo()
{
    // A function-local static: it stays empty until the operator first moves a query window, and
    // it is shared by every query window opened later in the run.
    static std::optional<QPoint> place;
    return place;
}

int Overlap(const QRect &a, const QRect &b)
{
    const QRect both = a & b;
    // Area in pixels of the common part; 0 when the rectangles don't meet.
    return both.isEmpty() ? 0 : both.width() * both.height();
}

QPoint KeptInside(QPoint at, const QSize &size, const QRect &screen)
{
    // Clamps the top-left corner so the whole size fits. For example, on a screen 0..1919 wide, a
    // 455-wide window at x 1700 moves to 1465. When the window is wider than the screen, the max
    // keeps its left edge on screen.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return at;
}

} // namespace

QPoint PlaceBeside(const QRect &grid, const QSize &size, const QRect &screen)
{
    const QPoint candidates[] = {
        {grid.center().x() - size.width() / 2, grid.bottom() + 1},           // below
        {grid.center().x() - size.width() / 2, grid.top() - size.height()},  // above
        {grid.right() + 1, grid.center().y() - size.height() / 2},           // right
        {grid.left() - size.width(), grid.center().y() - size.height() / 2}, // left
    };
    QPoint best;
    int bestOverlap = -1;
    for (const QPoint &candidate : candidates) {
        const QPoint at = KeptInside(candidate, size, screen);
        const int overlap = Overlap(QRect(at, size), grid);
        // The strict less-than keeps the earlier candidate on equal overlap, so the order below,
        // above, right, left decides ties. For example, with a grid at (0,0,800,600), a 455x190
        // window and a 1920x1080 screen, "below" gives (172,600) with overlap 0 and wins.
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = at;
            bestOverlap = overlap;
        }
    }
    return best;
}

// The grid's window is the parent, so the dialog is destroyed with it and OpenQueryWindow finds it
// among that window's direct children.
QueryWindow::QueryWindow(ResultGrid *grid) : QDialog(grid->window()), m_grid(grid)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
    setFixedSize(455, 190);
    createControls();
    connect(超级按钮1, &QPushButton::clicked, this, &QueryWindow::query);
    connect(编辑框1, &QLineEdit::returnPressed, this, &QueryWindow::query);
    connect(超级按钮2, &QPushButton::clicked, this, &QueryWindow::printRequested);
    connect(按钮1, &QPushButton::clicked, this, &QDialog::close);
    // Cancelling only sets a flag; the progress callback reads it after processEvents and stops
    // the test.
    connect(取消按钮, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    ApplyWindowSkin(this, 画板1, OliveSkin);
    records::RemoveQueryResult(); // a result left behind by a run that ended with the window open is no result
    fillFieldNames();
    编辑框1->setFocus(); // the field box already names the first field: what is typed first is the search text
    placeBesideGrid();
}

QueryWindow::~QueryWindow()
{
    records::RemoveQueryResult();
    // A PlatformError from switching or reloading the grid is reported here, not thrown out of a
    // destructor.
    try {
        // The result is gone: an empty grid would look as if there were no customers.
        if (m_grid && m_grid->providerFile() == records::QueryResultPath())
            m_grid->setProviderFile(records::TablePath());
        else if (m_grid)
            m_grid->refresh();
    } catch (const PlatformError &error) {
        ReportRunTimeError(error.message());
    }
}

void QueryWindow::createControls()
{
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {0, 0, 24, 24});
    透明标签1 = MakeControl<QLabel>(this, "透明标签1", {54, 37, 88, 32}, QStringLiteral("查询项目"));
    组合框1 = MakeEditableBox(this, "组合框1", {136, 37, 224, 20});
    编辑框1 = MakeControl<QLineEdit>(this, "编辑框1", {137, 77, 216, 27});
    超级按钮1 = MakeControl<QPushButton>(this, "超级按钮1", {360, 77, 78, 32}, QStringLiteral("查　询"));
    超级按钮2 = MakeControl<QPushButton>(this, "超级按钮2", {64, 120, 80, 31}, QStringLiteral("打 印"));
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {296, 120, 80, 31}, QStringLiteral("退 出"));
    进度条1 = MakeControl<QProgressBar>(this, "进度条1", {64, 120, 224, 31});
    取消按钮 = MakeControl<QPushButton>(this, "取消按钮", {296, 120, 80, 31}, QStringLiteral("取消"));
    进度条1->hide();
    取消按钮->hide();
    结果标签 = MakeControl<QLabel>(this, "结果标签", {146, 120, 148, 31});
    结果标签->setAlignment(Qt::AlignCenter);
}

void QueryWindow::placeBesideGrid()
{
    const QScreen *screen = m_grid ? m_grid->screen() : this->screen();
    const QRect available = screen->availableGeometry();
    // A position the operator chose wins, kept inside the current screen. Otherwise the window
    // goes beside the grid; without a grid it stays where Qt put it.
    if (MovedTo())
        move(KeptInside(*MovedTo(), size(), available));
    else if (m_grid)
        move(PlaceBeside(QRect(m_grid->mapToGlobal(QPoint()), m_grid->size()), size(), available));
    m_placedAt = pos();
}

void QueryWindow::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // Moves made before placement (m_placedAt still empty), while the window is hidden, or back to
    // the placed spot are not remembered.
    if (m_placedAt && isVisible() && pos() != *m_placedAt)
        MovedTo() = pos();
}

void QueryWindow::fillFieldNames()
{
    m_fieldNames = records::CustomerRecords::FieldNames();
    组合框1->addItems(m_fieldNames);
}

void QueryWindow::query()
{
    if (!m_grid)
        return;
    // indexOf gives -1 for text that is not in the editable box's list, so field becomes 0 and
    // nothing is tested.
    const int field = m_fieldNames.indexOf(组合框1->currentText()) + 1;
    const std::optional<records::ChosenCustomers> chosen = field > 0 ? findMatches(field) : std::nullopt;
    // The grid can be destroyed while events run during the test; m_grid is a QPointer and is then
    // null.
    if (!m_grid)
        return;
    // The grid is moved to the customer table before the copy replaces the result file, and is
    // pointed at the result again afterwards. A cancelled query or one without a field copies
    // nothing, so the previous result stays.
    RecordStore::instance().SelectTable(records::TablePath());
    m_grid->setProviderFile(records::TablePath());
    if (chosen)
        records::CopyChosenCustomers(*chosen);
    m_grid->setProviderFile(records::QueryResultPath());
    if (field == 0) {
        结果标签->setText(QStringLiteral("请从列表中选择查询项目"));
        return;
    }
    const int found = records::ReadTableShape(records::QueryResultPath()).records;
    结果标签->setText(found == 0 ? QStringLiteral("没有找到符合条件的客户")
                                 : QStringLiteral("找到 %1 位客户").arg(found));
}

// Tests the customers, letting the program's events run now and then. Nothing when "取消" stopped it.
std::optional<records::ChosenCustomers> QueryWindow::findMatches(int field)
{
    // The filter and the ProgressHides guard last for the whole test and are undone on every way
    // out, including an exception.
    const InputOnlyTo onlyCancel(取消按钮);
    struct ProgressHides {
        QueryWindow *window;
        ~ProgressHides() { window->hideProgress(); }
    } hides{this};
    m_cancelled = false;
    const qint64 start = NowMs();
    qint64 lastEvents = start;
    return records::FindMatchingCustomers(field, 编辑框1->text(), [&](int tested, int total) {
        const qint64 now = NowMs();
        // Calls closer together than 40 ms return at once without running events.
        if (now - lastEvents < kEventsEveryMs)
            return true;
        if (now - start >= kProgressAfterMs)
            showProgress(tested, total);
        QCoreApplication::processEvents();
        // Taken after processEvents, so time spent handling events does not count toward the next
        // gap.
        lastEvents = NowMs();
        return !m_cancelled;
    });
}

void QueryWindow::showProgress(int tested, int total)
{
    进度条1->setRange(0, total);
    进度条1->setValue(tested);
    if (!进度条1->isHidden())
        return;
    超级按钮1->setEnabled(false);
    超级按钮2->hide();
    按钮1->hide();
    结果标签->hide();
    进度条1->show();
    取消按钮->show();
    取消按钮->setFocus();
}

void QueryWindow::hideProgress()
{
    if (进度条1->isHidden())
        return;
    进度条1->hide();
    取消按钮->hide();
    超级按钮2->show();
    按钮1->show();
    结果标签->show();
    超级按钮1->setEnabled(true);
}

QueryWindow *OpenQueryWindow(ResultGrid *grid)
{
    // Only a direct child of the grid's window counts; a window found there is reused instead of
    // building another.
    auto *window = grid->window()->findChild<QueryWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new QueryWindow(grid);
    window->show();
    window->raise();
    window->activateWindow();
    // The search text gets focus on each call, also when an open window is reused.
    window->findChild<QLineEdit *>("编辑框1")->setFocus();
    return window;
}
