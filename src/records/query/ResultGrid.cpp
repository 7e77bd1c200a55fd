/*
 * Shows a record table in pages. ResultGridModel holds the table, ResultGridPage presents only the
 * rows that fit the view, and a separate vertical scroll bar picks the page's first row. The grid
 * keeps its own current row, m_currentRow, counted from 1 over the whole table: showCurrentRow
 * projects it onto the page, and onViewCurrentChanged copies clicks back. Key presses, wheel turns
 * and resizes are caught by an event filter and turned into page moves. The context menu exports
 * the shown table file.
 */
#include "records/query/ResultGrid.h"

#include "platform/system/ProgramServices.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/exchange/CardExport.h"
#include "records/exchange/CsvExport.h"
#include "records/exchange/ExportTarget.h"
#include "records/exchange/XlsxExport.h"
#include "records/query/ResultGridModel.h"
#include "records/query/ResultGridPage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

using namespace platform;

namespace {
// Rows are a fixed 24 pixels high, so a viewport 240 pixels high fits a page of 10.
constexpr int kRowHeight = 24;
constexpr int kColumnWidth = 100;
constexpr int kPictureColumnWidth = 48;
} // namespace

ResultGrid::ResultGrid(QWidget *parent) : QFrame(parent)
{
    m_table = new ResultGridModel(this);
    m_table->setObjectName("gridTableModel");
    m_page = new ResultGridPage(m_table, this);
    m_view = new QTableView(this);
    m_view->setObjectName("gridView");
    m_view->setModel(m_page);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that came and went with the column widths would change how many rows fit after the page
    // was laid out.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setAutoScroll(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->verticalHeader()->setMinimumWidth(56); // room for "1000000" before the page gets there
    m_view->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    m_view->horizontalHeader()->setFixedHeight(kRowHeight); // as high with no columns as with some
    m_view->setIconSize(ResultGridModel::kThumbnailSize);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName("gridScrollBar");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_scroll);

    m_menu = new QMenu(this);
    m_menu->setObjectName("gridMenu");
    QAction *exportAction = m_menu->addAction(QStringLiteral("导出为CSV文件…"));
    exportAction->setObjectName("exportCsv");
    connect(exportAction, &QAction::triggered, this, &ResultGrid::exportCsv);
    QAction *excelAction = m_menu->addAction(QStringLiteral("导出为Excel文件…"));
    excelAction->setObjectName("exportXlsx");
    connect(excelAction, &QAction::triggered, this, &ResultGrid::exportXlsx);
    QAction *cardAction = m_menu->addAction(QStringLiteral("导出为vCard名片…"));
    cardAction->setObjectName("exportVCard");
    connect(cardAction, &QAction::triggered, this,
            [this] { records::ExportCards(providerFile(), m_table->columnCount() == 0 ? 0 : m_table->rowCount()); });

    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_scroll, &QScrollBar::valueChanged, this, &ResultGrid::scrollTo);
    connect(m_table, &QAbstractItemModel::modelReset, this, &ResultGrid::onTableModelReset);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResultGrid::onViewCurrentChanged);
    // Activation emits the grid's own current row, counted over the whole table, not the row on
    // the page.
    connect(m_view, &QTableView::activated, this, [this] {
        if (m_currentRow > 0)
            emit rowChosen(m_currentRow);
    });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });
}

QString ResultGrid::providerFile() const
{
    return m_table->tableFile();
}

void ResultGrid::setProviderFile(const QString &path)
{
    m_currentRow = 0;
    m_page->setFirst(0);
    m_table->setTableFile(path);
}

void ResultGrid::refresh()
{
    // The page start and the current row are saved before the reload. The row survives only if the
    // reloaded table still has it: row 50 of a table that shrank to 40 becomes 0.
    const int first = m_page->first();
    const int current = m_currentRow;
    m_table->reload();
    scrollTo(first);
    m_currentRow = current <= m_table->rowCount() ? current : 0;
    showCurrentRow();
}

int ResultGrid::firstShownRow() const
{
    // Counts from 1: a page starting at index 20 shows row 21 first; an empty page gives 0.
    return m_page->rowCount() > 0 ? m_page->first() + 1 : 0;
}

// A new table: the photo column narrower, the scroll bar over the new row count.
void ResultGrid::onTableModelReset()
{
    for (int column = 0; column < m_table->columnCount(); ++column)
        m_view->setColumnWidth(column, m_table->isByteField(column) ? kPictureColumnWidth : kColumnWidth);
    fitPage();
}

// The page holds the rows that fit wholly into the view, so the view never scrolls by itself.
int ResultGrid::capacityForView() const
{
    // At least one row, even in a viewport lower than a row: a 250-high viewport holds 10 rows, a
    // 20-high one still holds 1.
    return std::max(1, m_view->viewport()->height() / kRowHeight);
}

void ResultGrid::fitPage()
{
    m_page->setCapacity(capacityForView());
    // Blocked so that setting the range and value does not re-enter scrollTo through valueChanged.
    const QSignalBlocker blocker(m_scroll);
    m_scroll->setRange(0, m_page->lastFirst());
    m_scroll->setPageStep(m_page->capacity());
    m_scroll->setValue(m_page->first());
    showCurrentRow();
}

void ResultGrid::scrollTo(int first)
{
    m_page->setFirst(first);
    // The page may hold a first row other than the one asked for; the bar follows the page's value
    // without signalling back into this method.
    if (m_scroll->value() != m_page->first()) {
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(m_page->first());
    }
    showCurrentRow();
}

// The view marks the current row when it is on the page and nothing otherwise.
void ResultGrid::showCurrentRow()
{
    // m_placing marks selection changes made here, so onViewCurrentChanged does not write them
    // back into m_currentRow.
    m_placing = true;
    // Page-relative row: current row 25 on a page starting at index 20 is view row 4.
    const int row = m_currentRow - 1 - m_page->first();
    const int column = std::max(0, m_view->currentIndex().column());
    if (m_currentRow > 0 && row >= 0 && row < m_page->rowCount())
        m_view->selectionModel()->setCurrentIndex(m_page->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_view->selectionModel()->clear();
    m_placing = false;
}

void ResultGrid::onViewCurrentChanged(const QModelIndex &current)
{
    if (!m_placing && current.isValid())
        m_currentRow = m_page->first() + current.row() + 1;
}

void ResultGrid::setCurrentRow(int record)
{
    m_currentRow = std::clamp(record, 0, m_table->rowCount());
    if (m_currentRow == 0) {
        showCurrentRow();
        return;
    }
    const int row = m_currentRow - 1;
    // The page moves only as far as needed: a row above it becomes the first row, a row below it
    // the last. With capacity 10 and the page at 20, row 35 (index 34) scrolls to 25.
    if (row < m_page->first())
        scrollTo(row);
    else if (row >= m_page->first() + m_page->capacity())
        scrollTo(row - m_page->capacity() + 1);
    showCurrentRow();
}

// The view knows only its page; moving the current row past the page's edges moves the page.
bool ResultGrid::navigate(int key, Qt::KeyboardModifiers modifiers)
{
    const int count = m_table->rowCount();
    const int page = m_page->capacity();
    // Without a current row, the keys start from the first shown row, and Down marks that row
    // itself rather than the one below.
    const int current = m_currentRow > 0 ? m_currentRow : firstShownRow();
    const bool control = modifiers & Qt::ControlModifier;
    int target = 0;
    switch (key) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = m_currentRow > 0 ? current + 1 : current;
        break;
    case Qt::Key_PageUp:
        target = current - page;
        break;
    case Qt::Key_PageDown:
        target = current + page;
        break;
    // Home and End without Ctrl are left to the view.
    case Qt::Key_Home:
        if (!control)
            return false;
        target = 1;
        break;
    case Qt::Key_End:
        if (!control)
            return false;
        target = count;
        break;
    default:
        return false;
    }
    // Handled keys are consumed even on an empty table. Page Down from row 95 with a page of 10 in
    // a 100-row table lands on 100.
    if (count > 0)
        setCurrentRow(std::clamp(target, 1, count));
    return true;
}

bool ResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return navigate(key->key(), key->modifiers());
    }
    if (watched == m_view->viewport()) {
        // Resizes come while the view handles a change of the page; the page changes again only afterwards.
        if (event->type() == QEvent::Resize && capacityForView() != m_page->capacity())
            QMetaObject::invokeMethod(this, &ResultGrid::fitPage, Qt::QueuedConnection);
        else if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // Mostly vertical wheel turns go to the separate scroll bar, which moves the page;
            // mostly horizontal ones stay with the view.
            if (std::abs(wheel->angleDelta().y()) >= std::abs(wheel->angleDelta().x())) {
                QCoreApplication::sendEvent(m_scroll, event);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ResultGrid::exportCsv()
{
    if (m_table->columnCount() == 0) {
        ShowMessage(QStringLiteral("表格中没有可以导出的内容。"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    const QString path =
        ChooseFileToSave(QStringLiteral("导出为CSV文件"), QStringLiteral("CSV文件(*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    if (const QString refusal = records::RefusalToExportTo(path); !refusal.isEmpty()) {
        ShowMessage(refusal, QStringLiteral("提示"), MbOk | MbWarning);
        return;
    }
    // The CSV is built from the table file itself, not from the grid's model.
    const records::CsvText csv = records::TableAsCsv(providerFile());
    if (csv.records != m_table->rowCount())
        refresh(); // the table changed under the grid: show what was exported
    if (!WriteWholeFile(path, csv.bytes)) {
        ShowMessage(QStringLiteral("CSV文件没有写成：无法写入 %1").arg(path), QStringLiteral("提示"), MbOk | MbError);
        return;
    }
    ShowMessage(QStringLiteral("已把%1条记录导出到 %2").arg(csv.records).arg(path), QStringLiteral("提示"),
                MbOk | MbInformation);
}

void ResultGrid::exportXlsx()
{
    if (m_table->columnCount() == 0) {
        ShowMessage(QStringLiteral("表格中没有可以导出的内容。"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    const QString path = ChooseFileToSave(QStringLiteral("导出为Excel文件"), QStringLiteral("Excel文件(*.xlsx)"),
                                          QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // A refusal and the writer's error share one path and are both shown as errors, whereas the
    // CSV export shows a refusal as a warning.
    QString error = records::RefusalToExportTo(path);
    if (error.isEmpty())
        error = records::WriteTableAsXlsx(providerFile(), path);
    if (!error.isEmpty()) {
        ShowMessage(error, QStringLiteral("提示"), MbOk | MbError);
        return;
    }
    // The count reported is the grid's row count, not one returned by the writer.
    ShowMessage(QStringLiteral("已把%1条记录导出到 %2").arg(m_table->rowCount()).arg(path), QStringLiteral("提示"),
                MbOk | MbInformation);
}
