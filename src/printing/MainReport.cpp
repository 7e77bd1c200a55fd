/*
 * Keeps one report source and its grid. A preview loads and fills a template into a new source,
 * then shows it; a print command reuses whatever the last successful preparation left, and
 * prepares first only when nothing has been prepared yet. Preparation goes through FilledReport,
 * so a failed load or fill leaves m_source as it was.
 */
#include "printing/MainReport.h"

#include "platform/widgets/MessageBoxes.h"
#include "printing/LabelReport.h"
#include "printing/ListReport.h"
#include "printing/PrintCommands.h"
#include "printing/PrintTemplates.h"

namespace printing {

void MainReport::previewCustomerList(const CompanySnapshot &company)
{
    prepareCustomerList(company);
    // The preview is shown even when preparation failed, and then shows the earlier content.
    m_grid.ShowPreview();
}

void MainReport::previewLabels()
{
    prepareLabels();
    m_grid.ShowPreview();
}

void MainReport::printList(const CompanySnapshot &company)
{
    // m_prepared stays true after the first success, so from then on this prints the last prepared
    // printout, whether list or labels.
    if (m_prepared || prepareCustomerList(company))
        print(company.name);
}

void MainReport::printLabels(const CompanySnapshot &company)
{
    if (m_prepared || prepareLabels())
        print(company.name);
}

bool MainReport::prepareCustomerList(const CompanySnapshot &company)
{
    return prepare(
        kListTemplate,
        [&company](platform::ReportSource &source) { FillList(source, CustomerListHeading(company), CustomerTable()); },
        ListPrintOptions());
}

bool MainReport::prepareLabels()
{
    return prepare(
        kLabelTemplate, [](platform::ReportSource &source) { FillLabels(source); }, LabelPrintOptions());
}

void MainReport::print(const QString &companyName)
{
    // When ReadyToPrint is false, nothing is printed and no message is shown.
    if (!m_source.ReadyToPrint())
        return;
    // A false return from PrintReport is reported as an unusable printer.
    if (!m_grid.PrintReport(companyName + QStringLiteral("客户资料")))
        platform::ShowMessage(QStringLiteral("打印没有完成：打印机无法使用。"), QStringLiteral("错误"),
                              platform::MbOk | platform::MbError);
}

bool MainReport::prepare(const QString &templateName, const std::function<void(platform::ReportSource &)> &fill,
                         const platform::PrintOptions &options)
{
    // PrepareReport runs on the new source, inside FilledReport, before the fill.
    const auto prepareAndFill = [&fill](platform::ReportSource &source) {
        source.PrepareReport();
        fill(source);
    };
    auto next = FilledReport(templateName, prepareAndFill, options);
    if (!next)
        return false;
    // The new source replaces the old one only once FilledReport has returned a value.
    m_source = std::move(*next);
    m_prepared = true;
    return true;
}

} // namespace printing
