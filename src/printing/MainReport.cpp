#include "printing/MainReport.h"

#include "platform/widgets/MessageBoxes.h"
#include "printing/LabelReport.h"
#include "printing/ListReport.h"
#include "printing/PrintCommands.h"
#include "printing/PrintTemplates.h"

namespace printing {

void MainReport::previewCustomerList(const CompanySnapshot &company)
{
    prepare(
        kListTemplate,
        [&company](platform::ReportSource &source) { FillList(source, CustomerListHeading(company), CustomerTable()); },
        ListPrintOptions());
    m_grid.ShowPreview();
}

void MainReport::previewLabels()
{
    prepare(
        kLabelTemplate, [](platform::ReportSource &source) { FillLabels(source); }, LabelPrintOptions());
    m_grid.ShowPreview();
}

void MainReport::print(const QString &companyName)
{
    if (!m_source.ReadyToPrint())
        return;
    if (!m_grid.PrintReport(companyName + QStringLiteral("客户资料")))
        platform::ShowMessage(QStringLiteral("打印没有完成：打印机无法使用。"), QStringLiteral("错误"),
                              platform::MbOk | platform::MbError);
}

void MainReport::prepare(const QString &templateName, const std::function<void(platform::ReportSource &)> &fill,
                         const platform::PrintOptions &options)
{
    const auto prepareAndFill = [&fill](platform::ReportSource &source) {
        source.PrepareReport();
        fill(source);
    };
    if (auto next = FilledReport(templateName, prepareAndFill, options))
        m_source = std::move(*next);
}

} // namespace printing
