// Bringing customers in and taking them out, each beside its baseline in the same run:
//  (a) importing 100,000 customers from a CSV file (the check that finds unknown regions and existing names, then
//      the import in one commit), against inserting the same 100,000 rows, already in memory, straight into the
//      customer table file on raw SQLite in one transaction with the same durability: ratio at most 3. Both
//      write into the table file as the program keeps it, with the indexes on name and short code that finding
//      customers builds in it: one import runs before the measuring, as a baseline measured on the fresh file
//      would skip the upkeep of those indexes;
//  (b) the Excel export of 100,000 customers, against a raw SQLite walk of the same rows handing every string to
//      libxlsxwriter (the same constant-memory mode, no column widths, no copy into place): ratio at most 2.
#include "BenchCustomers.h"
#include "BenchTiming.h"
#include "dataset/DataFolderSetup.h"
#include "platform/system/ProgramServices.h"
#include "records/exchange/CsvExport.h"
#include "records/exchange/CustomerImport.h"
#include "records/exchange/XlsxExport.h"
#include "regions/RegionTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

using namespace bench;

namespace {

constexpr int kCustomers = 100000;

class Fixture {
public:
    Fixture()
    {
        platform::SetRunDirectory(m_dir.path());
        dataset::EnsureDataFolder(m_dir.path() + "/data/");
        // The customers to import, written by the program's own CSV export from a table of their own.
        const QString source = m_dir.path() + "/source.edb";
        WriteCustomerTable(source, kCustomers);
        auto &store = RecordStore::instance();
        store.OpenTable(source);
        QFile csv(csvPath());
        if (!csv.open(QIODevice::WriteOnly) || csv.write(records::TableAsCsv(source).bytes) <= 0)
            die("csv");
        csv.close();
        store.CloseTable(source);
        CustomerMaker maker;
        for (int i = 0; i < kCustomers; ++i)
            m_rows.push_back(maker.next());
        QList<RecordValues> regions;
        for (const RecordValues &row : m_rows)
            if (!m_regionNames.contains(row[10].toString())) {
                m_regionNames << row[10].toString();
                regions << RecordValues{row[10].toString(), QString(), QStringLiteral("一级子项"), QString()};
            }
        store.OpenTable(regions::TablePath());
        store.SelectTable(regions::TablePath());
        for (const RecordValues &region : regions)
            store.AddRecord(region);
        m_plan.columnFields.clear();
        if (!records::InspectImportFile(csvPath(), m_plan.source).isEmpty())
            die("inspect");
        m_plan.columnFields = records::MatchHeadings(records::ReadImportPreview(m_plan.source, 1).headings);
    }

    QString csvPath() const { return m_dir.path() + "/customers.csv"; }
    QString xlsxPath() const { return m_dir.path() + "/customers.xlsx"; }

    void emptyCustomerTable()
    {
        auto &store = RecordStore::instance();
        store.OpenTable(records::TablePath());
        store.SelectTable(records::TablePath());
        store.ClearTable();
    }

    void import()
    {
        const records::ImportCheck check = records::CheckImport(m_plan, {});
        const records::ImportOutcome outcome = records::RunImport(m_plan, check.unknownRegions, {});
        if (outcome.imported != kCustomers)
            die("import");
    }

    void rawInsert()
    {
        RecordStore::instance().CloseTable(records::TablePath());
        sqlite3 *db = openRaw(records::TablePath());
        exec(db, "BEGIN");
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(db, kInsert, -1, &q, nullptr) != SQLITE_OK)
            die("prepare", db);
        for (const RecordValues &values : m_rows) {
            for (int i = 0; i < 14; ++i)
                bindText(q, i + 1, values[i].toString());
            if (sqlite3_step(q) != SQLITE_DONE)
                die("insert", db);
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
        exec(db, "COMMIT");
        sqlite3_close(db);
    }

    void exportXlsx()
    {
        RecordStore::instance().OpenTable(records::TablePath());
        if (!records::WriteTableAsXlsx(records::TablePath(), xlsxPath()).isEmpty())
            die("export");
    }

    void rawWalkToXlsx()
    {
        RecordStore::instance().CloseTable(records::TablePath());
        sqlite3 *db = openRaw(records::TablePath());
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(xlsxPath() + ".raw").constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int col = 0; col < 14; ++col)
            worksheet_write_string(sheet, 0, lxw_col_t(col), "title", nullptr);
        sqlite3_stmt *scan = nullptr;
        if (sqlite3_prepare_v2(db, kSelectAll, -1, &scan, nullptr) != SQLITE_OK)
            die("prepare", db);
        lxw_row_t row = 1;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            for (int col = 0; col < 14; ++col) {
                const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(scan, col)),
                                                       sqlite3_column_bytes(scan, col));
                worksheet_write_string(sheet, row, lxw_col_t(col), text.toUtf8().constData(), nullptr);
            }
            ++row;
        }
        sqlite3_finalize(scan);
        sqlite3_close(db);
        if (workbook_close(book) != LXW_NO_ERROR)
            die("raw xlsx");
    }

private:
    QTemporaryDir m_dir;
    std::vector<RecordValues> m_rows;
    QStringList m_regionNames;
    records::ImportPlan m_plan;
};

void PrintRatio(const char *what, const char *baselineName, double target, const std::function<void()> &prepare,
                const std::function<void()> &operation, const std::function<void()> &baseline)
{
    double ours = 1e9, raw = 1e9;
    for (int i = 0; i < 3; ++i) { // interleaved, so that both meet the same machine state
        raw = std::min(raw, BestSeconds(prepare, baseline, 2));
        ours = std::min(ours, BestSeconds(prepare, operation, 2));
    }
    std::printf("%s: %.0f ms, %s %.0f ms, ratio %.2f (target at most %.0f)\n", what, ours * 1e3, baselineName,
                raw * 1e3, ours / raw, target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixture fixture;
    fixture.import(); // the customer table file as the program keeps it, with its indexes, for both sides
    PrintRatio(
        "Importing 100000 customers from CSV", "raw SQLite insert", 3, [&] { fixture.emptyCustomerTable(); },
        [&] { fixture.import(); }, [&] { fixture.rawInsert(); });
    fixture.emptyCustomerTable();
    fixture.import();
    PrintRatio(
        "Excel export of 100000 customers", "raw walk + libxlsxwriter", 2, [] {}, [&] { fixture.exportXlsx(); },
        [&] { fixture.rawWalkToXlsx(); });
    return 0;
}
