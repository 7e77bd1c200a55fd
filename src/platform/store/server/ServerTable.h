#pragma once
// The PostgreSQL backend of the record store: a table on the office database, shared with other workstations.
// The ids of its records are kept here in record order, so that positions are cheap; rows are fetched in blocks.
// Another workstation may add, change and remove rows at any time: the id list catches up with reloadIds(), a row
// that went reads empty, and a write names the version it expects when the layer above asks for that.
#include "platform/store/server/ServerConnection.h"
#include "platform/store/table/RecordTable.h"

#include <memory>

namespace platform {

class ServerTable : public RecordTable {
public:
    // `path` is the store's name of the table, `name` its name on the server.
    ServerTable(std::shared_ptr<server::Connection> db, const QString &name, const QString &path);
    ~ServerTable() override;

    QVariant read(int record, int field) override;
    qint64 version(int record) override;
    std::vector<RecordValues> readRecords(const std::vector<int> &records, const std::vector<int> &fields) override;
    void addRecord(const RecordValues &values) override;
    void addEach(const std::function<bool(RecordValues &)> &next) override;
    void modify(int record, const RecordValues &values) override;
    void markDeleted(int record) override;
    WriteOutcome modifyIf(int record, qint64 expectedVersion, const RecordValues &values) override;
    WriteOutcome markDeletedIf(int record, qint64 expectedVersion) override;
    bool refresh(int record) override;
    void reloadIds() override;
    void purge() override;
    void clear() override;
    void makeIndex(int field) override;
    int findByValue(int field, const QString &text) override;

private:
    server::Result run(const QString &sql, const server::Params &params = {});
    QString selectList(quint64 columns) const;
    QString blockQuery(quint64 columns, bool withVersion) const;
    server::Params blockRange(int record, int count) const;
    void loadBlock(int record, int rows, quint64 columns);
    void sendNextBlockAhead();
    void loadColumn(int field);
    void placeRows(const server::Result &rows, int firstColumn, quint64 columns, bool withVersion);
    bool holds(int record) const;
    QVariant emptyValue(int field) const;
    // Writes (ServerTableWrites.cpp)
    QString valueList(int firstParam) const;
    QString insertInto(int rows) const;
    QString assignments(int firstParam) const;
    void addValues(server::Params &params, const RecordValues &values) const;
    void appendIds(std::vector<qint64> ids);
    WriteOutcome refusal(qint64 id);
    void forgetBlock() { m_blockStart = 0; }
    void noteWritten(qint64 id, qint64 version);

    std::shared_ptr<server::Connection> m_db;
    QString m_name;   // on the server
    QString m_quoted; // the name quoted for SQL
    // The cached block: the rows of records m_blockStart .. m_blockStart + m_blockRows - 1 with the fields of
    // m_blockColumns (bit n for field n), each with its version as read (0: the server no longer holds it). As in
    // the file backend, a block loads the fields read in the block before it plus the one asked for, and a field
    // asked for later is loaded for the whole block on its own.
    int m_blockStart = 0; // 0 = nothing cached
    int m_blockRows = 0;
    quint64 m_blockColumns = 0;
    quint64 m_readColumns = 0;
    std::vector<QVariant> m_block; // one value per field; invalid where not loaded or gone
    std::vector<qint64> m_blockVersions;
    // The block after the cached one, asked for when a walk moved on to the cached one: the server makes it while
    // the walk reads this one.
    int m_aheadStart = 0;
    quint64 m_aheadColumns = 0;
    // The record this workstation wrote last and the version the server gave it, so that what a window holds after
    // a write is what the server stored without reading it back; a block read later is as fresh or fresher.
    qint64 m_writtenId = 0;
    qint64 m_writtenVersion = 0;
};

} // namespace platform
