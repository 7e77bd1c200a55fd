/*
 * Wipes the data after a warning: office mode hands the work to the server and returns early,
 * while the local path clears three tables through the shared record store, then empties the tree
 * and the company information.
 */
#include "maintenance/DataInitialisation.h"

#include "maintenance/OfficeDataSet.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/CompanyInfo.h"
#include "platform/widgets/MessageBoxes.h"
#include "records/model/CustomerTable.h"
#include "records/views/RegionTree.h"
#include "regions/RegionTable.h"
#include "users/UserTable.h"

using namespace platform;

void InitialiseData(RegionTree *tree)
{
    // Any answer but OK leaves everything untouched.
    if (ShowMessage(QStringLiteral("信息将全部丢失，你确认要初始化吗？"), QStringLiteral("警告"),
                    MbOkCancel | MbWarning) != AnswerOk)
        return;
    if (platform::RecordStore::instance().InOfficeMode()) {
        if (const QString failure = maintenance::ClearOfficeData(); !failure.isEmpty()) {
            ShowMessage(failure, QStringLiteral("提示"), MbOk | MbError);
            return;
        }
        // Reached only when the server's transaction succeeded, so a failure leaves the tree as it
        // was.
        tree->clear();
        return;
    }
    auto &store = RecordStore::instance();
    for (const QString &table : {records::TablePath(), regions::TablePath(), users::TablePath()}) {
        store.OpenTable(table);
        // ClearTable takes no table, so each table is opened and selected first.
        store.SelectTable(table);
        store.ClearTable();
    }
    tree->clear();
    // Each erase removes one section of the company information; a file may hold it more than once.
    for (int i = 0; i < 6; ++i)
        CompanyInfo::Erase();
}
