/*
 * Each print command builds a report source, fills it, sets its print options and opens the
 * preview. FilledReport serves the two template printouts: it loads the named template from the
 * data folder and checks that the sheet is big enough for the cells the printout writes. Only then
 * does it run the fill callback and apply the options, so a fill never writes into a sheet that
 * lacks its rows or columns. PrintGrid fills straight from a table file with no template and so
 * has no such check.
 */
#include "printing/PrintCommands.h"

#include "platform/system/CompanyInfo.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/GridReport.h"
#include "printing/ListReport.h"
#include "printing/PrintTemplates.h"
#include "printing/RecordSheetReport.h"

namespace printing {

namespace companyFile = platform::CompanyInfo;
using platform::CompanyKey;

std::optional<platform::ReportSource> FilledReport(const QString &templateName,
                                                   const std::function<void(platform::ReportSource &)> &fill,
                                                   const platform::PrintOptions &options)
{
    platform::ReportSource source;
    // The extent check runs only on a template that loaded; either failure gives the same message
    // and no report.
    if (!source.LoadTemplate(DataFile(templateName)) || !HoldsTheFilledCells(templateName, source.sheet())) {
        platform::ShowMessage(QStringLiteral("打开Tallyfern模板失败!"), QStringLiteral("错误"),
                              platform::MbOk | platform::MbError);
        return std::nullopt;
    }
    fill(source);
    source.SetPrintOptions(options);
    return source;
}

void PrintRecordSheet(const platform::RecordValues &onScreen)
{
    // Capturing by reference is enough: FilledReport runs the lambda before this function returns.
    const auto fill = [&onScreen](platform::ReportSource &source) {
        FillRecordSheet(source, onScreen, companyFile::Read(CompanyKey::Name));
    };
    if (auto source = FilledReport(kSheetTemplate, fill, SheetPrintOptions()))
        platform::ReportGrid(*source).ShowPreview();
}

void PrintQueryList(const CompanySnapshot &company)
{
    const auto fill = [&company](platform::ReportSource &source) {
        FillList(source, QueryListHeading(company), TableFile(DataFile(QStringLiteral("cxb.edb"))));
    };
    if (auto source = FilledReport(kListTemplate, fill, ListPrintOptions()))
        platform::ReportGrid(*source).ShowPreview();
}

void PrintGrid(const QString &tablePath)
{
    platform::ReportSource source;
    FillGrid(source, tablePath);
    source.SetPrintOptions(ListPrintOptions());
    platform::ReportGrid(source).ShowPreview(QStringLiteral("客户资料"));
}

} // namespace printing
