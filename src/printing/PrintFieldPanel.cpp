/*
 * Builds the print settings panel and ties its four buttons to the result grid on the same board.
 * Opening shows the panel, labels the fifteen boxes with the customer table's field names and
 * shortens the grid; closing hides it, restores the grid's height and deletes the selection table.
 * The grid's provider file is the state the methods share: saving points it at the freshly built
 * print selection, printing previews whichever file it points at, and closing sends it back to the
 * customer table.
 */
#include "printing/PrintFieldPanel.h"

#include "platform/widgets/Controls.h"
#include "printing/PrintCommands.h"
#include "printing/PrintSelection.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "records/query/ResultGrid.h"

#include <QCheckBox>
#include <QPushButton>

using platform::MakeControl;

namespace {

// The panel's top edge is at 296, so the shortened grid ends where the panel begins; 296 plus the
// panel's height of 112 gives 408, the grid's height with the panel closed.
constexpr int kOpenGridHeight = 296;
constexpr int kFullGridHeight = 408;

// Where the field boxes stand inside the panel: boxes 1-7 in the first row, 8-14 in the second, 15 alone.
const QRect kFieldBoxes[15] = {
    {9, 18, 80, 24},   {91, 18, 80, 24},  {176, 18, 80, 24}, {261, 18, 80, 24}, {344, 18, 80, 24},
    {426, 17, 80, 24}, {505, 16, 80, 24}, {8, 50, 80, 24},   {90, 50, 80, 24},  {175, 50, 80, 24},
    {260, 50, 80, 24}, {343, 50, 80, 24}, {425, 49, 80, 24}, {504, 48, 80, 24}, {8, 77, 80, 24},
};

} // namespace

PrintFieldPanel::PrintFieldPanel(QWidget *board, ResultGrid *grid) : QGroupBox(board), m_grid(grid)
{
    setObjectName("分组框3");
    setTitle(QStringLiteral("打印设置"));
    setGeometry(-6, 296, 600, 112);
    createControls();
    connect(选择框16, &QCheckBox::clicked, this, &PrintFieldPanel::selectAll);
    connect(超级按钮6, &QPushButton::clicked, this, &PrintFieldPanel::saveSelection);
    connect(超级按钮7, &QPushButton::clicked, this, &PrintFieldPanel::printGrid);
    connect(超级按钮8, &QPushButton::clicked, this, &PrintFieldPanel::closePanel);
    // The panel stays hidden until openPanel, which also gives the field boxes their texts.
    hide();
}

void PrintFieldPanel::createControls()
{
    for (int i = 0; i < 15; ++i) {
        // The object names run from 选择框1 to 选择框15, one above the array index.
        const QByteArray name = "选择框" + QByteArray::number(i + 1);
        m_fieldBoxes[size_t(i)] = MakeControl<QCheckBox>(this, name.constData(), kFieldBoxes[i]);
    }
    画板4 = MakeControl<QWidget>(this, "画板4", {96, 72, 464, 32});
    选择框16 = MakeControl<QCheckBox>(画板4, "选择框16", {76, 2, 80, 24}, QStringLiteral("全选"));
    超级按钮6 = MakeControl<QPushButton>(画板4, "超级按钮6", {166, -2, 80, 32}, QStringLiteral("保存设置"));
    超级按钮7 = MakeControl<QPushButton>(画板4, "超级按钮7", {270, -2, 72, 32}, QStringLiteral("打印"));
    超级按钮8 = MakeControl<QPushButton>(画板4, "超级按钮8", {368, -2, 72, 32}, QStringLiteral("退出设置"));
}

void PrintFieldPanel::openPanel()
{
    const QStringList names = records::CustomerRecords::FieldNames();
    show();
    for (int i = 0; i < 15; ++i)
        m_fieldBoxes[size_t(i)]->setText(names.value(i));
    m_grid->resize(m_grid->width(), kOpenGridHeight);
}

void PrintFieldPanel::selectAll()
{
    for (QCheckBox *box : m_fieldBoxes)
        box->setChecked(选择框16->isChecked());
}

void PrintFieldPanel::saveSelection()
{
    // The grid is moved off the selection before SavePrintSelection closes and recreates that
    // table.
    m_grid->setProviderFile(records::TablePath());
    QStringList chosen;
    for (QCheckBox *box : m_fieldBoxes)
        if (box->isChecked())
            chosen << box->text();
    printing::SavePrintSelection(chosen);
    m_grid->setProviderFile(printing::PrintSelectionPath());
}

void PrintFieldPanel::printGrid()
{
    // This previews either the customer table or the print selection, whichever the grid shows
    // now.
    printing::PrintGrid(m_grid->providerFile());
}

void PrintFieldPanel::closePanel()
{
    hide();
    m_grid->resize(m_grid->width(), kFullGridHeight);
    printing::RemovePrintSelection();
    // The selection it may show is gone: an empty grid would look as if there were no customers.
    if (m_grid->providerFile() == printing::PrintSelectionPath())
        m_grid->setProviderFile(records::TablePath());
    else
        m_grid->refresh();
}
