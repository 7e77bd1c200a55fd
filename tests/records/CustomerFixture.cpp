/*
 * Builds customer records, writes them to table files, reads tables back through a separate store,
 * opens a main window over prepared data, and acts on modal dialogs. CustomerRecord shapes the
 * records in SampleCustomers. OpenMainWindowOver writes company keys, region roots and the given
 * customers before it creates the window, and StoredRecords reads tables back for comparison with
 * those records. WhenModal polls on a timer owned by the caller's object.
 */
#include "records/CustomerFixture.h"

#include "app/MainWindow.h"
#include "platform/store/sqlite/SqliteTable.h"
#include "platform/system/IniFile.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using platform::RecordStore;
using platform::RecordValues;

RecordValues CustomerRecord(const QStringList &texts, const QByteArray &photo)
{
    RecordValues values;
    // Always yields 15 values: 14 texts, then the photo. texts.value returns an empty string past
    // the list's end, so three texts give three values, eleven empty strings and the photo.
    for (int field = 1; field <= 14; ++field)
        values << texts.value(field - 1);
    values << photo;
    return values;
}

QByteArray JpegPhoto()
{
    return PictureBytes(120, 90, QColor(30, 120, 200), "JPG");
}

const QList<RecordValues> &SampleCustomers()
{
    // Built once, on the first call. The returned reference stays valid for the rest of the run.
    static const QList<RecordValues> customers = {
        CustomerRecord({"北京华信科技有限公司", "北京市海淀区中关村大街1号", "张三", "010-62345678", "13900000001", "",
                        "", "", "www.hx.com.cn", "hx@hx.com", "北京", "100080", "bjhxkjyxgs", ""}),
        CustomerRecord({"上海长城贸易公司", "上海市浦东新区世纪大道8号", "李四", "021-55556666", "", "", "", "", "", "",
                        "上海", "200120", "shccmygs", "合同写明\"月结\""}),
        CustomerRecord({"重庆银行股份有限公司", "重庆市渝中区", "王五", "023-66667777", "", "", "", "", "", "", "重庆",
                        "400010", "cqyhgfyxgs", ""},
                       JpegPhoto()),
        CustomerRecord({"新北京商贸", "天津市和平区解放路", "赵六", "022-77778888", "", "", "", "", "", "", "天津",
                        "300040", "xbjsm", "老客户,\n每月结算"}),
        CustomerRecord({"杭州西湖食品厂", "浙江省杭州市", "钱七", "0571-88889999", "", "", "", "", "", "", "浙江",
                        "310000", "hzxhspc", ""},
                       QByteArray("not a picture")),
    };
    return customers;
}

void AddRecordsAtOnce(const QString &path, const QList<RecordValues> &records)
{
    platform::SqliteTable table(path);
    // The whole QList goes into one add call as a std::vector.
    table.add(std::vector<RecordValues>(records.begin(), records.end()));
}

QList<RecordValues> StoredRecords(const QString &path)
{
    // Reads with a store of its own, so the shared instance's selection is left alone. Record and
    // field numbers start at 1, and GoTo must come before each record's reads. An empty table
    // gives an empty list.
    RecordStore store;
    store.OpenTable(path);
    store.SelectTable(path);
    QList<RecordValues> records;
    for (int n = 1; n <= store.RecordCount(); ++n) {
        store.GoTo(n);
        RecordValues values;
        for (int field = 1; field <= store.FieldCount(); ++field)
            values << store.ReadField(field);
        records << values;
    }
    return records;
}

QList<RecordValues> StoredCustomers()
{
    return StoredRecords(records::TablePath());
}

QStringList StoredCustomerNames()
{
    QStringList names;
    for (const RecordValues &r : StoredCustomers())
        names << r.at(records::kName - 1).toString();
    return names;
}

MainWindow *OpenMainWindowOver(const ProgramFolderFixture &folder, const QList<RecordValues> &customers)
{
    const QString ini = folder.dataFile("khda.ini");
    // Writes four keys of section jbxx. If any write fails, it returns nullptr before any table is
    // touched.
    for (const char *key : {"gsmc", "gsdz", "gsdh1", "lxr"})
        if (!platform::IniFile::Write(ini, "jbxx", key, QStringLiteral("值")))
            return nullptr;
    QList<RecordValues> regions;
    // Each region record has four fields: the name, an empty field, 一级子项 and another empty field.
    for (const char *name : {"北京", "上海", "重庆", "天津", "浙江"})
        regions << RecordValues{QString::fromUtf8(name), QString(), QStringLiteral("一级子项"), QString()};
    AddRecordsAtOnce(regions::TablePath(), regions);
    AddRecordsAtOnce(records::TablePath(), customers);
    // The caller owns the window. It is deleted here only when it never becomes exposed.
    auto *window = new MainWindow;
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        delete window;
        return nullptr;
    }
    return window;
}

void WhenModal(QObject *owner, std::function<void(QWidget *)> action)
{
    // The owner parents the timer, so destroying the owner deletes the timer and ends the waiting.
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            // The timer is stopped and queued for deletion before the action runs. A nested event
            // loop inside the action therefore cannot fire it again, and deletion waits until this
            // slot has returned.
            poll->deleteLater();
            poll->stop();
            action(dialog);
        }
    });
    // Polls every 10 ms.
    poll->start(10);
}
