/*
 * Writes the test records and sets up and tears down a fresh program for each test. open() stores
 * kRegions with an empty second field, then the given customers, queues a Cancel answer and opens
 * the main window. It succeeds only when the window is exposed and exactly one message was shown.
 * choosePath() clicks tree items from a root down, and cleanup() closes the windows before
 * dropping the program.
 */
#include "records/views/RegionTreeFixture.h"

#include "app/TabControl.h"
#include "platform/system/SharedValues.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionTable.h"

#include <QTest>

using platform::RecordValues;

RecordValues CustomerValues(const Customer &c)
{
    RecordValues values;
    // Field numbers are 1-based, so field f lands at index f-1; field 3 of 甲公司 gets "甲公司-3" until
    // one of the lines below overwrites it.
    for (int field = 1; field <= 14; ++field)
        values << QStringLiteral("%1-%2").arg(QString::fromUtf8(c.name)).arg(field);
    values[records::kName - 1] = QString::fromUtf8(c.name);
    values[records::kRegion - 1] = QString::fromUtf8(c.region);
    // Index 1 is field 2, the address.
    values[1] = QString::fromUtf8(c.address);
    // A fifteenth, empty byte-array value follows the fourteen text fields.
    values << QByteArray();
    return values;
}

QList<RecordValues> NumberedCustomers(int count, const char *region)
{
    QList<RecordValues> customers;
    for (int n = 0; n < count; ++n) {
        RecordValues values = CustomerValues({"", region, ""});
        values[records::kName - 1] = QStringLiteral("客户%1").arg(n);
        // Index 2 is field 3; for n = 5 the record reads 客户5 and 联系人5.
        values[2] = QStringLiteral("联系人%1").arg(n);
        customers << values;
    }
    return customers;
}

QList<RecordValues> AllCustomers()
{
    QList<RecordValues> customers;
    for (const Customer &c : kCustomers)
        customers << CustomerValues(c);
    return customers;
}

QStringList Names(const char *level)
{
    QStringList names;
    for (const Region &r : kRegions)
        if (!level || QString::fromUtf8(r.level) == QString::fromUtf8(level))
            names << QString::fromUtf8(r.name);
    return names;
}

void RegionTreeFixture::init()
{
    m_program = std::make_unique<ProgramTestFixture>();
    platform::OperatorName = QStringLiteral("王小二");
}

void RegionTreeFixture::cleanup()
{
    CloseAllWindows();
    // Read before reset(), which destroys the fixture holding the answers.
    const bool answersUsed = m_program->allScriptedAnswersUsed();
    m_program.reset();
    QVERIFY2(answersUsed, "a scripted answer was never asked for");
}

bool RegionTreeFixture::open(const QList<RecordValues> &customers)
{
    QList<RecordValues> regions;
    for (const Region &r : kRegions)
        regions << RecordValues{QString::fromUtf8(r.name), QString(), QString::fromUtf8(r.level),
                                QString::fromUtf8(r.parent)};
    AddRecords(regions::TablePath(), regions);
    AddRecords(records::TablePath(), customers);
    // Queued before OpenMainWindow(), which asks its question while opening.
    m_program->messages.answer(platform::AnswerCancel);
    m_window = OpenMainWindow();
    return QTest::qWaitForWindowExposed(m_window) && m_program->messages.shown.size() == 1;
}

TabControl *RegionTreeFixture::tabs() const
{
    return Child<TabControl>(m_window, "选择夹1");
}

QTreeWidgetItem *RegionTreeFixture::choosePath(const QStringList &path)
{
    QTreeWidgetItem *item = nullptr;
    for (const QString &name : path) {
        QTreeWidgetItem *next = ChildNamed(tree(), item, name);
        if (!next)
            return nullptr;
        if (item)
            tree()->expandItem(item);
        tree()->scrollToItem(next);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(next).center());
        // A name that is missing or a click that does not make the item current ends the walk with
        // nullptr.
        if (tree()->currentItem() != next)
            return nullptr;
        item = next;
    }
    return item;
}
