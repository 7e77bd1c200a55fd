#include "printing/PrintCommands.h"

#include "platform/CompanyInfo.h"
#include "platform/MessageBoxes.h"
#include "platform/ReportPrinter.h"
#include "printing/GridReport.h"
#include "printing/ListReport.h"
#include "printing/PrintTemplates.h"
#include "printing/RecordSheetReport.h"

namespace printing {

namespace companyFile = platform::CompanyInfo;
using platform::CompanyKey;

void ShowTemplateFailure()
{
    platform::ShowMessage(QStringLiteral("打开Tallyfern模板失败!"), QStringLiteral("错误"),
                          platform::MbOk | platform::MbError);
}

void PrintRecordSheet(const platform::RecordValues &onScreen)
{
    platform::ReportSource source;
    if (!source.LoadTemplate(DataFile(kSheetTemplate))) {
        ShowTemplateFailure();
        return;
    }
    FillRecordSheet(source, onScreen, companyFile::Read(CompanyKey::Name));
    source.SetPrintOptions(SheetPrintOptions());
    platform::ReportGrid(source).ShowPreview();
}

void PrintQueryList(const CompanySnapshot &company)
{
    platform::ReportSource source;
    if (!source.LoadTemplate(DataFile(kListTemplate))) {
        ShowTemplateFailure();
        return;
    }
    FillList(source, QueryListHeading(company), TableFile(DataFile(QStringLiteral("cxb.edb"))));
    source.SetPrintOptions(ListPrintOptions());
    platform::ReportGrid(source).ShowPreview();
}

void PrintGrid(const QString &tablePath)
{
    platform::ReportSource source;
    FillGrid(source, tablePath);
    source.SetPrintOptions(ListPrintOptions());
    platform::ReportGrid(source).ShowPreview(QStringLiteral("客户资料"));
}

} // namespace printing
