/*
 * Presents a table file as an item model whose rows are read only when a view asks for them.
 * show() opens the file and reads its fields and record count before resetting the model, and
 * clears the row cache and the error flag with it. data() goes through row(), which serves rows
 * from a bounded cache and otherwise calls readRow() to read one record through the record store,
 * turning every field that is not text into a thumbnail. A read failure while a view paints is
 * caught, shown as an empty row, and reported once per reset from the event loop.
 */
#include "records/query/ResultGridModel.h"

#include "platform/system/PlatformError.h"
#include "platform/widgets/GuardedApplication.h"
#include "records/model/TableRows.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

using platform::FieldType;
using platform::RecordStore;

namespace {

// Upper bound on cached rows: row() drops the whole cache once it holds this many, so scrolling
// through a large table keeps no more than this in memory.
constexpr size_t kCachedRows = 1024;

// Decodes only as much of the picture as the thumbnail needs (JPEG decodes at a reduced scale).
QPixmap Thumbnail(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // size() reads only the header; with a known size the decoder produces the thumbnail size
    // directly, so a 4000×3000 picture comes out as 29×22.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(ResultGridModel::kThumbnailSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A format that gives no size up front is decoded in full and scaled down afterwards.
    if (!size.isValid())
        image = image.scaled(ResultGridModel::kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

// Several lines of remarks show on one line of the grid.
QString OneLine(QString text)
{
    // The CRLF pair is replaced first, so a Windows line ending becomes one space, not two.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\n', ' ').replace('\r', ' ');
}

} // namespace

void ResultGridModel::setTableFile(const QString &path)
{
    show(path);
}

void ResultGridModel::reload()
{
    show(m_path);
}

// The file is opened and read before the grid changes, so a damaged file (the platform's run-time error) leaves
// the grid as it was.
void ResultGridModel::show(const QString &path)
{
    records::TableShape shape;
    // An empty path or a missing file leaves the shape default-constructed, so the grid shows no
    // fields and no rows.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        RecordStore::instance().OpenTable(path);
        shape = records::ReadTableShape(path);
    }
    beginResetModel();
    m_path = path;
    m_fields = std::move(shape.fields);
    m_records = shape.records;
    // Cached rows belong to the old record numbering and must go; the error flag is rearmed so a
    // new failure is reported again.
    m_rows.clear();
    m_errorReported = false;
    endResetModel();
}

bool ResultGridModel::isByteField(int column) const
{
    // Columns out of range count as not bytes.
    return column >= 0 && column < int(m_fields.size()) && m_fields[size_t(column)].type == FieldType::Bytes;
}

int ResultGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records;
}

int ResultGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ResultGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool bytes = isByteField(index.column());
    // Text fields answer only the display and tooltip roles, byte fields only the decoration role;
    // any other request returns here, before any record is read.
    if (!(role == Qt::DisplayRole && !bytes) && !(role == Qt::DecorationRole && bytes) &&
        !(role == Qt::ToolTipRole && !bytes))
        return {};
    const QVariant &value = row(index.row()).at(size_t(index.column()));
    if (role == Qt::DecorationRole)
        return value.value<QPixmap>().isNull() ? QVariant() : value;
    // The tooltip keeps the text with its line breaks; only the cell text is flattened.
    return role == Qt::DisplayRole ? QVariant(OneLine(value.toString())) : value;
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_records ? QVariant(section + 1) : QVariant();
    return section >= 0 && section < int(m_fields.size()) ? QVariant(m_fields[size_t(section)].name) : QVariant();
}

const ResultGridModel::Row &ResultGridModel::row(int index) const
{
    if (auto found = m_rows.find(index); found != m_rows.end())
        return found->second;
    // The cache is emptied as a whole when full; the returned reference stays valid until a later
    // miss clears it, and data() uses it before any further call.
    if (m_rows.size() >= kCachedRows)
        m_rows.clear();
    return m_rows.emplace(index, readRow(index)).first->second;
}

ResultGridModel::Row ResultGridModel::readRow(int index) const
{
    Row shown(m_fields.size());
    try {
        if (!RecordStore::instance().IsOpen(m_path))
            return shown; // closed by its owner; the grid is reloaded next
        // Record numbers start at 1, model rows at 0.
        const platform::RecordValues values = records::ReadTableRecord(m_path, index + 1, true);
        for (size_t i = 0; i < m_fields.size(); ++i)
            shown[i] = m_fields[i].type == FieldType::Text ? values[qsizetype(i)]
                                                           : QVariant(Thumbnail(values[qsizetype(i)].toByteArray()));
    } catch (const platform::PlatformError &error) {
        // On failure the row stays all empty and is cached that way, so it is not read again until
        // the next reload.
        reportReadError(error.message());
    }
    return shown;
}

// A view asks for rows while it paints, where an exception must not pass; the operator is told right after.
void ResultGridModel::reportReadError(const QString &message) const
{
    // One report per reset; show() clears the flag.
    if (m_errorReported)
        return;
    m_errorReported = true;
    // A zero timer runs the report from the event loop after painting; the message is captured by
    // value.
    QTimer::singleShot(0, [message] { platform::ReportRunTimeError(message); });
}
