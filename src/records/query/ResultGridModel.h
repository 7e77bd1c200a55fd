#pragma once
// The table file the result grid shows, as an item model: one column per field with the field names as
// headings, one row per record in record order, the record numbers as row headings. Rows are read through the
// record store when a view asks for them, never the whole table at once; a byte field shows a small thumbnail
// when it holds a picture. A table file that does not exist shows as an empty grid.
#include "platform/store/api/RecordStore.h"

#include <QAbstractTableModel>
#include <QPixmap>

#include <unordered_map>
#include <vector>

class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize{40, 22};

    using QAbstractTableModel::QAbstractTableModel;

    // Shows the table file, opening it in the record store when it exists.
    void setTableFile(const QString &path);
    QString tableFile() const { return m_path; }
    // Reads the fields and the record count again: after records were added, changed or removed, or after the
    // file was closed and deleted.
    void reload();
    bool isByteField(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // A row as shown: display texts for text fields, thumbnails (null when no picture) for byte fields.
    using Row = std::vector<QVariant>;
    void show(const QString &path);
    const Row &row(int index) const;
    Row readRow(int index) const;
    void reportReadError(const QString &message) const;

    QString m_path;
    std::vector<platform::FieldDef> m_fields;
    int m_records = 0;
    mutable std::unordered_map<int, Row> m_rows; // the rows read since the last reload, a few screens at most
    mutable bool m_errorReported = false;
};
