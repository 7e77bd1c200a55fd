/*
 * Writes the text fields of the open table into a workbook built in a temporary folder, then
 * copies the finished bytes to the target in one write. Sheet wraps one libxlsxwriter worksheet:
 * write puts one cell and widens its column, and close sets the widths and writes the file. Any
 * failed cell write makes close report failure.
 */
#include "records/exchange/XlsxExport.h"

#include "platform/store/api/RecordStore.h"
#include "platform/system/ProgramServices.h"
#include "platform/text/GbkText.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

using platform::FieldType;
using platform::KeptPosition;
using platform::RecordStore;

namespace records {
namespace {

// Longer values are cut to this many characters before they are written.
constexpr int kMaxCellText = 32767; // what a spreadsheet cell holds
constexpr double kMaxColumnWidth = 60;

class Sheet {
public:
    explicit Sheet(const QString &path)
    {
        lxw_workbook_options options = {};
        // Constant-memory mode flushes each row as it goes, which is why rows are written strictly
        // in order, headings first.
        options.constant_memory = LXW_TRUE;
        m_path = QFile::encodeName(path);
        m_book = workbook_new_opt(m_path.constData(), &options);
        if (m_book) {
            m_sheet = workbook_add_worksheet(m_book, nullptr);
            m_bold = workbook_add_format(m_book);
            format_set_bold(m_bold);
        }
    }
    ~Sheet()
    {
        if (m_book)
            workbook_close(m_book);
    }
    bool ok() const { return m_sheet && m_failed == LXW_NO_ERROR; }

    // Keeps the last write error in m_failed and grows the column: from the starting 8, a value
    // whose GbkLength is 10 makes it 12, and no column goes past 60.
    void write(int row, int column, const QString &text, bool bold = false)
    {
        const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
        const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                                       bold ? m_bold : nullptr);
        if (error != LXW_NO_ERROR)
            m_failed = error;
        if (size_t(column) >= m_widths.size())
            m_widths.resize(size_t(column) + 1, 8);
        const double width = std::min(kMaxColumnWidth, platform::GbkLength(text.left(200)) + 2.0);
        m_widths[size_t(column)] = std::max(m_widths[size_t(column)], width);
    }

    // Sets the fitted widths and writes the file out; false when any step failed.
    bool close()
    {
        // Widths are known only after the last row, so they are set just before the close;
        // clearing m_book keeps the destructor from closing the workbook twice.
        for (size_t column = 0; column < m_widths.size(); ++column)
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column], nullptr);
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return ok() && error == LXW_NO_ERROR;
    }

private:
    QByteArray m_path;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_error m_failed = LXW_NO_ERROR;
    std::vector<double> m_widths;
};

} // namespace

QString WriteTableAsXlsx(const QString &tablePath, const QString &target)
{
    const QString failed = QStringLiteral("Excel文件没有写成：无法写入 %1").arg(target);
    QTemporaryDir work;
    const QString built = work.filePath("export.xlsx");
    {
        // The inner scope ends the Sheet before the built file is read back; an early return still
        // closes the workbook in the destructor.
        Sheet sheet(built);
        if (!work.isValid() || !sheet.ok())
            return failed;
        auto &store = RecordStore::instance();
        const KeptPosition kept(tablePath);
        std::vector<int> textFields;
        for (int n = 1; n <= store.FieldCount(); ++n)
            if (store.FieldTypeOf(n) == FieldType::Text) {
                // Row 0 holds the headings; record n goes to row n, and the i-th text field to
                // column i.
                sheet.write(0, int(textFields.size()), store.FieldName(n), true);
                textFields.push_back(n);
            }
        const int count = store.RecordCount();
        for (int record = 1; record <= count; ++record) {
            store.GoTo(record);
            for (size_t i = 0; i < textFields.size(); ++i)
                sheet.write(record, int(i), store.ReadText(textFields[i]));
        }
        if (!sheet.close())
            return failed;
    }
    QFile file(built);
    // Only this step touches the target, after the workbook was fully written.
    if (!file.open(QIODevice::ReadOnly) || !platform::WriteWholeFile(target, file.readAll()))
        return failed;
    return {};
}

} // namespace records
