/*
 * A dialog over the result grid's window that copies the customers whose chosen field matches the
 * typed text into the query result table, then points the grid at that table. The result is
 * removed when the window opens and again when it is destroyed, after which the grid is refreshed.
 */
#include "records/QueryWindow.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/store/PlatformError.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/store/RecordStore.h"
#include "platform/widgets/WindowSkin.h"
#include "records/CustomerQuery.h"
#include "records/CustomerRecords.h"
#include "records/CustomerTable.h"
#include "records/ResultGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

QueryWindow::QueryWindow(ResultGrid *grid) : QDialog(grid->window()), m_grid(grid)
{
    // Closing deletes the window, so the destructor runs and drops the result.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
    setFixedSize(455, 190);
    createControls();
    connect(超级按钮1, &QPushButton::clicked, this, &QueryWindow::query);
    connect(超级按钮2, &QPushButton::clicked, this, &QueryWindow::printRequested);
    connect(按钮1, &QPushButton::clicked, this, &QDialog::close);
    ApplyWindowSkin(this, 画板1, OliveSkin);
    records::RemoveQueryResult(); // a result left behind by a run that ended with the window open is no result
    fillFieldNames();
}

QueryWindow::~QueryWindow()
{
    records::RemoveQueryResult();
    try {
        if (m_grid)
            m_grid->refresh();
    } catch (const PlatformError &error) {
        // A destructor must not let the error escape, so it is reported here.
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
}

void QueryWindow::fillFieldNames()
{
    // Kept in field order, so list position 0 is field 1.
    m_fieldNames = records::CustomerRecords::FieldNames();
    组合框1->addItems(m_fieldNames);
}

void QueryWindow::query()
{
    if (!m_grid)
        return;
    RecordStore::instance().SelectTable(records::TablePath());
    m_grid->setProviderFile(records::TablePath());
    // A text typed into the editable box that is no field name gives indexOf -1, so field 0, and
    // nothing is copied.
    const int field = m_fieldNames.indexOf(组合框1->currentText()) + 1;
    if (field > 0)
        records::CopyMatchingCustomers(field, 编辑框1->text());
    m_grid->setProviderFile(records::QueryResultPath());
}

QueryWindow *OpenQueryWindow(ResultGrid *grid)
{
    // Only a direct child of the grid's window is reused, so each window has at most one query
    // window.
    auto *window = grid->window()->findChild<QueryWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new QueryWindow(grid);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
