#include "records/query/AddRecordWindow.h"

#include "platform/store/api/RecordStore.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/WindowSkin.h"
#include "records/editor/RecordPanel.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/model/TableRows.h"
#include "records/query/CustomerQuery.h"
#include "records/query/ResultGrid.h"

#include <QDir>
#include <QFileInfo>

using platform::RecordStore;

namespace {

// The table the window shows a row of: the customer table or the query result, or none. A query result the
// grid still names after its window closed is gone and shows nothing.
QString ShownTable(const ResultGrid &grid)
{
    const auto same = [](const QString &a, const QString &b) {
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    for (const QString &table : {records::TablePath(), records::QueryResultPath()})
        if (same(grid.providerFile(), table) && QFileInfo::exists(table))
            return table;
    return {};
}

// The customer the grid's current row names, or 0.
records::CustomerId RowCustomer(const ResultGrid &grid)
{
    const QString table = ShownTable(grid);
    if (table.isEmpty())
        return 0;
    RecordStore::instance().OpenTable(table);
    return records::ReadTableRecordId(table, grid.currentRow());
}

} // namespace

AddRecordWindow::AddRecordWindow(const ResultGrid *grid)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("添加记录"));
    setFixedSize(613, 535);
    m_panel = new RecordPanel(this, RecordPanel::Variant::AddRecordWindow);
    m_panel->setObjectName("RecordPanel");
    m_panel->setGeometry(0, 0, 613, 535);
    画板1 = platform::MakeControl<platform::DrawingBoard>(this, "画板1", {0, 0, 24, 24});
    connect(m_panel, &RecordPanel::exitRequested, this, &QDialog::close);
    connect(m_panel, &RecordPanel::printRequested, this, &AddRecordWindow::printRequested);
    connect(m_panel, &RecordPanel::customersChanged, this, &AddRecordWindow::customersChanged);
    platform::ApplyWindowSkin(this, 画板1, platform::SilverSkin);
    if (grid)
        showGridRow(*grid);
}

// Showing the row's customer moves no record pointer: the customer table's pointer stays with the main window's
// panel, and browsing here goes on from wherever it stands.
void AddRecordWindow::showGridRow(const ResultGrid &grid)
{
    if (const records::CustomerId id = RowCustomer(grid))
        m_panel->showCustomerById(id);
}

bool AddRecordWindow::OpensOnRow(const ResultGrid &grid)
{
    const records::CustomerId id = RowCustomer(grid);
    return id != 0 && records::CustomerRecords::NumberOf(id) != 0;
}
