/*
 * Both exports share ChooseCardFile for the target and TellOutcome for the report. ExportCards
 * hands the table to WriteTableAsVCards, while ExportCustomerCard builds a single card from the
 * panel's values and writes it here.
 */
#include "records/exchange/CardExport.h"

#include "platform/system/ProgramServices.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/exchange/CustomerCards.h"
#include "records/exchange/ExportTarget.h"
#include "records/model/CustomerTable.h"

using namespace platform;

namespace records {
namespace {

// An empty result means cancelled or refused, and the caller then stops without writing.
QString ChooseCardFile()
{
    const QString path =
        ChooseFileToSave(QStringLiteral("导出为vCard名片"), QStringLiteral("vCard名片(*.vcf)"), QStringLiteral("vcf"));
    if (path.isEmpty())
        return {};
    // A non-empty refusal is the reason the path may not be written; it is shown and no path is
    // returned.
    if (const QString refusal = RefusalToExportTo(path); !refusal.isEmpty()) {
        ShowMessage(refusal, QStringLiteral("提示"), MbOk | MbError);
        return {};
    }
    return path;
}

// An empty error means success; count is reported as given rather than counted from the file.
void TellOutcome(const QString &error, int count, const QString &path)
{
    if (!error.isEmpty())
        ShowMessage(error, QStringLiteral("提示"), MbOk | MbError);
    else
        ShowMessage(QStringLiteral("已把%1位客户导出为名片 %2").arg(count).arg(path), QStringLiteral("提示"),
                    MbOk | MbInformation);
}

} // namespace

void ExportCards(const QString &tablePath, int recordCount)
{
    // With no records the operator is told so before any file dialog opens.
    if (recordCount == 0) {
        ShowMessage(QStringLiteral("表格中没有可以导出的内容。"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    const QString path = ChooseCardFile();
    if (!path.isEmpty())
        TellOutcome(WriteTableAsVCards(tablePath, path), recordCount, path);
}

void ExportCustomerCard(const RecordValues &customer)
{
    // The name field (index kName - 1) must hold something for a card to be written.
    if (customer.value(kName - 1).toString().isEmpty()) {
        ShowMessage(QStringLiteral("没有可以导出的客户。"), QStringLiteral("提示"), MbOk | MbInformation);
        return;
    }
    const QString path = ChooseCardFile();
    if (path.isEmpty())
        return;
    const bool written = WriteWholeFile(path, CustomerAsVCard(customer));
    // WriteWholeFile only reports success, so the failure message is built here; the count is
    // always 1.
    TellOutcome(written ? QString() : QStringLiteral("名片文件没有写成：无法写入 %1").arg(path), 1, path);
}

} // namespace records
