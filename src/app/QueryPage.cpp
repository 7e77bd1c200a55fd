/*
 * Creates the page's grid, its print panel and three buttons, and puts each on tab page pageIndex
 * through TabControl::place. The buttons' clicks are forwarded as the page's own signals.
 */
#include "app/QueryPage.h"

#include "app/TabControl.h"
#include "platform/widgets/Controls.h"
#include "printing/PrintFieldPanel.h"
#include "records/model/CustomerTable.h"
#include "records/query/ResultGrid.h"

#include <QPushButton>

using platform::MakeControl;

QueryPage::QueryPage(TabControl *tabs, int pageIndex) : QObject(tabs)
{
    画板3 = new QWidget;
    画板3->setObjectName("画板3");
    // Geometries passed to place are in tab-control coordinates; place shifts them up by the tab
    // bar's height.
    tabs->place(画板3, pageIndex, {4, 36, 599, 411});
    表格2 = MakeControl<ResultGrid>(画板3, "表格2", {1, -2, 593, 408});
    分组框3 = new PrintFieldPanel(画板3, 表格2);
    // The button is made without a parent, and place then re-parents it onto the page.
    超级按钮3 = MakeControl<QPushButton>(nullptr, "超级按钮3", {}, QStringLiteral("查　询"));
    超级按钮4 = MakeControl<QPushButton>(nullptr, "超级按钮4", {}, QStringLiteral("打　印"));
    超级按钮5 = MakeControl<QPushButton>(nullptr, "超级按钮5", {}, QStringLiteral("返　回"));
    tabs->place(超级按钮3, pageIndex, {46, 454, 68, 20});
    tabs->place(超级按钮4, pageIndex, {233, 455, 68, 20});
    tabs->place(超级按钮5, pageIndex, {436, 454, 68, 20});
    connect(超级按钮3, &QPushButton::clicked, this, &QueryPage::queryRequested);
    connect(超级按钮4, &QPushButton::clicked, this, &QueryPage::printRequested);
    connect(超级按钮5, &QPushButton::clicked, this, &QueryPage::backRequested);
}

void QueryPage::shown()
{
    // The grid is pointed at the customer table again each time the page is shown.
    表格2->setProviderFile(records::TablePath());
}
