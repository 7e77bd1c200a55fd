/*
 * Turns a customer file into customers in two passes over its rows. InspectImportFile tells the
 * kind of file, OpenImportRows opens a reader for it, and ReadImportPreview and MatchHeadings give
 * the window its first rows and a field for each heading. CheckImport reads every row through
 * PlannedRows to count incomplete rows, existing names and unknown regions. RunImport then reads
 * the file again, creates the regions it is given and adds the rows that qualify inside one
 * RecordStore::WriteTogether call. Failures and cancellation in either pass travel as ImportFailed
 * and ImportCancelled exceptions and come back as the error and cancelled members of the result.
 */
#include "records/exchange/CustomerImport.h"

#include "platform/system/PlatformError.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/ShortCode.h"
#include "platform/text/XlsxReader.h"
#include "records/exchange/CustomerCards.h"
#include "records/exchange/ImportJournal.h"
#include "records/model/CustomerRecords.h"
#include "records/model/CustomerTable.h"
#include "regions/RegionEditing.h"
#include "regions/RegionTable.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace records {
namespace {

// At most this many existing names are listed in the check; duplicates past it are still counted.
constexpr int kKeptDuplicateNames = 1000;
// Past this many distinct unknown regions the check stops with an error instead of collecting
// more.
constexpr int kMaxUnknownRegions = 5000;

// The key a heading is looked up by: case-folded, with whitespace, underscores, hyphens, colons,
// dots and parentheses (ASCII and full-width) removed, so "Mobile Phone:" and "mobile_phone" both
// become "mobilephone".
QString NormalisedHeading(const QString &heading)
{
    QString key = heading.toCaseFolded();
    key.remove(QRegularExpression(QStringLiteral("[\\s_\\-:：.()（）]")));
    return key;
}

// Built once on first use from the pairs below, each name normalised the same way as the headings
// it is compared with; the number is the customer field the name stands for.
const QHash<QString, int> &HeadingFields()
{
    static const QHash<QString, int> fields = [] {
        const QList<QPair<int, const char *>> names = {
            {1, "客户名称"},      {1, "名称"},         {1, "姓名"},          {1, "客户"},
            {1, "客户名"},        {1, "公司"},         {1, "公司名称"},      {1, "单位"},
            {1, "单位名称"},      {1, "name"},         {1, "fullname"},      {1, "company"},
            {1, "customer"},      {1, "organization"}, {1, "organisation"},  {1, "fn"},
            {1, "org"},           {2, "客户地址"},     {2, "地址"},          {2, "通讯地址"},
            {2, "联系地址"},      {2, "公司地址"},     {2, "address"},       {2, "street"},
            {2, "adr"},           {3, "联系人"},       {3, "联系人姓名"},    {3, "contact"},
            {3, "contactperson"}, {4, "联系电话"},     {4, "电话"},          {4, "固话"},
            {4, "固定电话"},      {4, "phone"},        {4, "telephone"},     {4, "tel"},
            {5, "联系人手机"},    {5, "手机"},         {5, "手机号"},        {5, "手机号码"},
            {5, "移动电话"},      {5, "mobile"},       {5, "mobilephone"},   {5, "cell"},
            {5, "cellphone"},     {6, "公司电话1"},    {6, "公司电话"},      {6, "办公电话"},
            {6, "单位电话"},      {6, "workphone"},    {6, "businessphone"}, {6, "companyphone"},
            {7, "公司电话2"},     {7, "其他电话"},     {7, "otherphone"},    {7, "businessphone2"},
            {8, "公司传真"},      {8, "传真"},         {8, "fax"},           {8, "faxnumber"},
            {9, "网页"},          {9, "网址"},         {9, "主页"},          {9, "网站"},
            {9, "web"},           {9, "website"},      {9, "webpage"},       {9, "url"},
            {9, "homepage"},      {10, "电子邮件"},    {10, "邮箱"},         {10, "电子邮箱"},
            {10, "电邮"},         {10, "email"},       {10, "mail"},         {10, "emailaddress"},
            {11, "所属地区"},     {11, "地区"},        {11, "区域"},         {11, "所属区域"},
            {11, "城市"},         {11, "region"},      {11, "area"},         {11, "city"},
            {12, "邮政编码"},     {12, "邮编"},        {12, "postcode"},     {12, "zip"},
            {12, "zipcode"},      {12, "postalcode"},  {13, "拼音简码"},     {13, "简码"},
            {13, "shortcode"},    {14, "备注"},        {14, "说明"},         {14, "note"},
            {14, "notes"},        {14, "remark"},      {14, "remarks"},      {14, "comment"},
            {14, "comments"},     {15, "相片"},        {15, "照片"},         {15, "photo"}};
        QHash<QString, int> map;
        for (const auto &[field, name] : names)
            map.insert(NormalisedHeading(QString::fromUtf8(name)), field);
        return map;
    }();
    return fields;
}

struct ImportFailed {
    QString message;
};
struct ImportCancelled {};

// The rows of a plan turned into customer records, with what the check and the import need to know of each.
class PlannedRows {
public:
    // Loads the region names and the stored customer names into sets once, so each row's lookups
    // are hash lookups. It reads the heading row and drops it, so next() starts at the first data
    // row; an open error or a failed read of the headings throws ImportFailed.
    explicit PlannedRows(const ImportPlan &plan, const ImportProgress &progress)
        : m_plan(plan), m_progress(progress), m_reader(OpenImportRows(plan.source))
    {
        // indexOf gives the first column mapped to the field, or -1 when no column is.
        for (int field = 1; field <= kFieldCount; ++field)
            m_columnOf[field] = int(plan.columnFields.indexOf(field));
        for (const QString &name : regions::RegionNames())
            m_regions.insert(name);
        for (const NamedCustomer &customer : CustomerRecords::AllNames())
            m_names.insert(customer.name);
        QStringList headings;
        if (m_reader->error().isEmpty())
            m_reader->next(headings);
        failOnReadError();
    }

    // The next row of the file; false at the end. Throws ImportFailed or ImportCancelled.
    bool next(QStringList &row)
    {
        // The progress callback is asked every 256 rows (m_read 256, 512, ...); a false answer
        // cancels by throwing ImportCancelled.
        if ((++m_read & 255) == 0 && m_progress && !m_progress(m_reader->progress()))
            throw ImportCancelled{};
        if (m_reader->next(row))
            return true;
        // The reader returns false both at the end and on a failed read; only its error text tells
        // the two apart.
        failOnReadError();
        return false;
    }

    // Empty for a field no column fills and for a row shorter than the column.
    QString text(const QStringList &row, int field) const
    {
        const int column = m_columnOf[field];
        return column < 0 ? QString() : row.value(column);
    }
    // The check reads only the name and the region.
    void readOnly(const QList<int> &fields)
    {
        // Fields no column fills are left out of the list handed to the reader.
        QList<int> columns;
        for (int field : fields)
            if (m_columnOf[field] >= 0)
                columns << m_columnOf[field];
        m_reader->decodeOnly(columns);
    }
    bool regionKnown(const QString &region) const { return m_regions.contains(region); }
    bool nameExists(const QString &name) const { return m_names.contains(name); }
    void addRegion(const QString &region) { m_regions.insert(region); }

    // The region a row goes to: its own when it exists, else the picked one; empty when it has none.
    QString regionOf(const QStringList &row) const
    {
        const QString own = text(row, kRegion);
        // With "华东" picked: an own region "华北" that exists stays "华北", while an empty one or a
        // "未知" that does not exist gives "华东". With no region picked, the row's own text comes
        // back as it is, empty or unknown.
        if (m_plan.regionForUnknown.isEmpty() || (!own.isEmpty() && regionKnown(own)))
            return own;
        return m_plan.regionForUnknown;
    }

    platform::RecordValues values(const QStringList &row, const QString &region) const
    {
        platform::RecordValues values;
        const QString name = text(row, kName);
        // Fields 1 up to but not including kFieldCount come from the row, with the region replaced
        // by the one resolved for the row and an empty short code made from the name. The photo
        // column's text, read as Base64, follows as the last value.
        for (int field = 1; field < kFieldCount; ++field) {
            if (field == kRegion)
                values << region;
            else if (field == kShortCode && text(row, field).isEmpty())
                values << platform::MakeShortCode(name);
            else
                values << text(row, field);
        }
        values << QByteArray::fromBase64(text(row, kPhoto).toLatin1());
        return values;
    }

private:
    void failOnReadError() const
    {
        if (!m_reader->error().isEmpty())
            throw ImportFailed{m_reader->error()};
    }

    const ImportPlan &m_plan;
    ImportProgress m_progress;
    std::unique_ptr<platform::RowReader> m_reader;
    QSet<QString> m_regions;
    QSet<QString> m_names;
    // Index 0 stays unused so that fields 1..kFieldCount index the array directly.
    int m_columnOf[kFieldCount + 1] = {}; // the column of each field, -1 when none fills it
    qint64 m_read = 0;
};

ImportCheck CheckRows(const ImportPlan &plan, const ImportProgress &progress)
{
    ImportCheck check;
    PlannedRows rows(plan, progress);
    // Only name and region are decoded during the check, which is all it reads.
    rows.readOnly({kName, kRegion});
    QSet<QString> unknown;
    QStringList row;
    while (rows.next(row)) {
        ++check.rows;
        const QString name = rows.text(row, kName);
        const QString region = rows.regionOf(row);
        // A row without a name or a resolved region is only counted as incomplete and is not
        // checked for duplicates or unknown regions.
        if (name.isEmpty() || region.isEmpty()) {
            ++check.incomplete;
            continue;
        }
        // Only names stored before the import count; the set is not extended with names seen in
        // the file.
        if (rows.nameExists(name)) {
            if (++check.duplicates <= kKeptDuplicateNames)
                check.duplicateNames << name;
        }
        // unknown keeps each region once, so a region repeated on many rows appears once in
        // check.unknownRegions, at its first appearance.
        if (!rows.regionKnown(region) && !unknown.contains(region)) {
            if (unknown.size() >= kMaxUnknownRegions)
                throw ImportFailed{QStringLiteral("文件中不存在的地区超过 %1 个，请检查“所属地区”一列是否选对。")
                                       .arg(kMaxUnknownRegions)};
            unknown.insert(region);
            check.unknownRegions << region;
        }
    }
    return check;
}

// Makes the regions that do not exist yet, named in the journal before the first is made.
// Makes the regions the import needs; a journal, when given, names them first.
void CreateRegions(const QStringList &names, ImportJournal *journal, QStringList &created)
{
    // A name repeated in the list, or a region that already exists (FindRegion positive), is not
    // made again.
    QStringList missing;
    for (const QString &name : names)
        if (regions::FindRegion(name) <= 0 && !missing.contains(name))
            missing << name;
    if (missing.isEmpty())
        return;
    // The journal is written and on disk before the first region is made, so a crash from here on
    // leaves a record of every region that may exist; when it cannot be written, nothing is made.
    if (journal && !journal->begin(missing))
        throw ImportFailed{
            QStringLiteral("无法在数据文件夹中写入导入记录，没有导入任何客户。请检查磁盘空间和写入权限。")};
    for (const QString &name : missing) {
        // Each new region gets its name, a short code made from it and the first level name; the
        // last member is left empty.
        const regions::SaveOutcome saved =
            regions::SaveRegion({name, platform::MakeShortCode(name), regions::LevelNames().first(), {}});
        // Only regions made here go into created, so undoing removes no region that existed
        // before; NameExists is passed over, any other outcome stops the import.
        if (saved == regions::SaveOutcome::Saved)
            created << name;
        else if (saved != regions::SaveOutcome::NameExists)
            throw ImportFailed{QStringLiteral("地区“%1”没有建成。").arg(name)};
    }
}

// Used when an import on table files fails: each region made so far that FindRegion still reports
// present leads to DeleteCurrentRegion.
void RemoveRegions(const QStringList &names)
{
    for (const QString &name : names)
        if (regions::FindRegion(name) > 0)
            regions::DeleteCurrentRegion();
}

} // namespace

QString InspectImportFile(const QString &path, ImportSource &source)
{
    source.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件 %1。").arg(path);
    // Sixty-four bytes cover the workbook signatures and the start of a card file.
    const QByteArray start = file.read(64);
    // Either of two file signatures marks a workbook.
    if (start.startsWith("PK\x03\x04") || start.startsWith("\xD0\xCF\x11\xE0")) {
        source.kind = ImportKind::Xlsx;
        return {};
    }
    QByteArray text = start;
    // A leading UTF-8 byte order mark is dropped, and leading white space and letter case are
    // ignored, so a card file saved with a mark or starting with blank lines is still recognised.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    if (text.trimmed().toUpper().startsWith("BEGIN:VCARD")) {
        source.kind = ImportKind::VCard;
        return {};
    }
    source.kind = ImportKind::Csv;
    // Anything else is CSV; DetectCsvFormat fills in its encoding and separator, and its error
    // text is what is returned.
    return platform::DetectCsvFormat(path, source.csv);
}

namespace {

// A CSV file written for spreadsheets, ours included, marks a text that would run as a formula with an apostrophe
// before it; the customer's value is the text after it.
class CsvRowsWithoutTextMarks : public platform::RowReader {
public:
    explicit CsvRowsWithoutTextMarks(std::unique_ptr<platform::RowReader> rows) : m_rows(std::move(rows)) {}
    // For example "'=SUM(A1)" becomes "=SUM(A1)", while "'abc" and a lone "'" are kept as they
    // are.
    bool next(QStringList &row) override
    {
        if (!m_rows->next(row))
            return false;
        for (QString &value : row)
            if (value.size() > 1 && value.front() == '\'' && QStringLiteral("=+-@\t\r").contains(value[1]))
                value.remove(0, 1);
        return true;
    }
    QString error() const override { return m_rows->error(); }
    double progress() const override { return m_rows->progress(); }
    void decodeOnly(const QList<int> &columns) override { m_rows->decodeOnly(columns); }

private:
    std::unique_ptr<platform::RowReader> m_rows;
};

} // namespace

std::unique_ptr<platform::RowReader> OpenImportRows(const ImportSource &source)
{
    switch (source.kind) {
    case ImportKind::Xlsx:
        return std::make_unique<platform::XlsxReader>(source.path);
    case ImportKind::VCard:
        return OpenCardRows(source.path);
    case ImportKind::Csv:
        break;
    }
    // CSV rows pass through the wrapper, so text marks are gone in the preview, the check and the
    // import alike.
    return std::make_unique<CsvRowsWithoutTextMarks>(std::make_unique<platform::CsvReader>(source.path, source.csv));
}

ImportPreview ReadImportPreview(const ImportSource &source, int rowCount)
{
    ImportPreview preview;
    const std::unique_ptr<platform::RowReader> reader = OpenImportRows(source);
    // The first row becomes the headings, and up to rowCount rows follow.
    if (reader->error().isEmpty() && reader->next(preview.headings)) {
        QStringList row;
        while (preview.rows.size() < rowCount && reader->next(row))
            preview.rows << row;
    }
    preview.error = reader->error();
    // An empty file gives no reader error but no headings either, so it gets its own message.
    if (preview.error.isEmpty() && preview.headings.isEmpty())
        preview.error = QStringLiteral("文件中没有内容，没有可以导入的客户。");
    return preview;
}

int FieldForHeading(const QString &heading)
{
    return HeadingFields().value(NormalisedHeading(heading), 0);
}

QList<int> MatchHeadings(const QStringList &headings)
{
    QList<int> fields;
    for (const QString &heading : headings) {
        const int field = FieldForHeading(heading);
        // Headings "Name", "Full_Name", "E-mail" give 1, 0, 10: both name headings mean field 1,
        // and only the first keeps it.
        fields << (field != 0 && !fields.contains(field) ? field : 0);
    }
    return fields;
}

ImportCheck CheckImport(const ImportPlan &plan, const ImportProgress &progress)
{
    try {
        return CheckRows(plan, progress);
    } catch (const ImportFailed &failed) {
        ImportCheck check;
        check.error = failed.message;
        return check;
    } catch (const ImportCancelled &) {
        ImportCheck check;
        check.cancelled = true;
        return check;
    }
}

namespace {

// Creates the missing regions (unless unknown regions go to one region) and adds the customers of the planned rows.
void addPlannedCustomers(const ImportPlan &plan, const QStringList &regionsToCreate, const ImportProgress &progress,
                         ImportJournal *journal, ImportOutcome &outcome)
{
    // Regions are created only when no region was picked for unknown ones.
    if (plan.regionForUnknown.isEmpty())
        CreateRegions(regionsToCreate, journal, outcome.createdRegions);
    // PlannedRows is built after CreateRegions, so its region set holds the regions just made;
    // built before, rows in those regions would be skipped as incomplete.
    PlannedRows rows(plan, progress);
    QStringList row;
    // The callback keeps its place in the file through rows and row. Each call skips rows until
    // one qualifies, fills values with it and returns true, and returns false at the end of the
    // file.
    CustomerRecords::AddEach([&](platform::RecordValues &values) {
        while (rows.next(row)) {
            const QString name = rows.text(row, kName);
            const QString region = rows.regionOf(row);
            // Here an unknown region means skipping, since creating regions and the picked region
            // have already been applied.
            if (name.isEmpty() || region.isEmpty() || !rows.regionKnown(region))
                ++outcome.skippedIncomplete;
            else if (!plan.addDuplicates && rows.nameExists(name))
                ++outcome.skippedDuplicates;
            else {
                values = rows.values(row, region);
                ++outcome.imported;
                return true;
            }
        }
        return false;
    });
}

} // namespace

ImportOutcome RunImport(const ImportPlan &plan, const QStringList &regionsToCreate, const ImportProgress &progress)
{
    ImportOutcome outcome;
    auto &store = platform::RecordStore::instance();
    // On the office server the regions and customers land in one transaction, so that a failure, a kill or a lost
    // connection leaves nothing for any workstation; table files name the new regions in a journal instead.
    std::optional<ImportJournal> journal;
    // Only table files use the journal.
    if (!store.InOfficeMode())
        journal.emplace(platform::DataFolder());
    ImportJournal *const journalIfAny = journal ? &*journal : nullptr;
    try {
        // The journal is removed only after WriteTogether returns without throwing.
        store.WriteTogether([&] { addPlannedCustomers(plan, regionsToCreate, progress, journalIfAny, outcome); });
        if (journal)
            journal->end();
        return outcome;
    } catch (const ImportFailed &failed) {
        outcome.error = failed.message;
    } catch (const ImportCancelled &) {
        outcome.cancelled = true;
    } catch (const platform::PlatformError &error) {
        outcome.error = error.message();
    }
    // On the failure paths the regions made are removed before the journal, so a crash in between
    // still leaves them named for SettleAtStart.
    if (journal) {
        RemoveRegions(outcome.createdRegions);
        journal->end();
    }
    // A fresh outcome carries only error and cancelled, so a failed import reports no imported or
    // skipped counts and no created regions.
    ImportOutcome nothing;
    nothing.error = outcome.error;
    nothing.cancelled = outcome.cancelled;
    return nothing;
}

QString OutcomeText(const ImportOutcome &outcome)
{
    // The Chinese locale groups digits, so 2950 is shown as "2,950".
    const QLocale locale(QLocale::Chinese, QLocale::China);
    QString text = QStringLiteral("已导入 %1 位客户").arg(locale.toString(outcome.imported));
    if (outcome.skippedDuplicates > 0)
        text += QStringLiteral("，跳过 %1 位（名称重复）").arg(locale.toString(outcome.skippedDuplicates));
    if (outcome.skippedIncomplete > 0)
        text += QStringLiteral("，跳过 %1 行（缺少客户名称或地区）").arg(locale.toString(outcome.skippedIncomplete));
    return text;
}

} // namespace records
