#pragma once
// One open table of the record store, whichever backend holds it: its field definitions, the ids of its records
// in record order and the record pointer, and the reads and writes RecordStore makes through it. Used by
// RecordStore only. SqliteTable keeps a table in a file, ServerTable on the office database.
#include "platform/store/table/StoreTypes.h"
#include "platform/system/PlatformError.h"

#include <set>
#include <vector>

namespace platform {

class RecordTable {
public:
    virtual ~RecordTable();
    RecordTable(const RecordTable &) = delete;
    RecordTable &operator=(const RecordTable &) = delete;

    const QString &path() const { return m_path; }
    int recordCount() const { return int(m_ids.size()); }
    qint64 idAt(int record) const; // 0 outside 1..recordCount
    int recordOf(qint64 id) const; // 0 when no record carries the id
    const std::vector<FieldDef> &fields() const { return m_fields; }
    // The ids in record order, and putting back ids taken before writes that did not land.
    const std::vector<qint64> &ids() const { return m_ids; }
    void putBackIds(std::vector<qint64> ids) { m_ids = std::move(ids); }
    bool hasBytes() const;
    int pointer = 1;

    virtual QVariant read(int record, int field) = 0;
    // The version of the record as last read from the backend; 0 on a backend with one writer.
    virtual qint64 version(int record) = 0;
    // The values of the fields (numbers from 1, in that order) of the records, straight from the backend, past the
    // cached block: for reading scattered records without converting the records around them.
    virtual std::vector<RecordValues> readRecords(const std::vector<int> &records, const std::vector<int> &fields) = 0;
    virtual void addRecord(const RecordValues &values) = 0;
    // Adds the records `next` hands out until it returns false, in one transaction: when `next` or a write raises,
    // nothing is added.
    virtual void addEach(const std::function<bool(RecordValues &)> &next) = 0;
    virtual void modify(int record, const RecordValues &values) = 0;
    virtual void markDeleted(int record) = 0;
    // The conditional writes: only when the stored record still has the expected version.
    virtual WriteOutcome modifyIf(int record, qint64 expectedVersion, const RecordValues &values) = 0;
    virtual WriteOutcome markDeletedIf(int record, qint64 expectedVersion) = 0;
    // Forgets what is cached of the record and reads it anew; false when the backend no longer holds it.
    virtual bool refresh(int record) = 0;
    // Reads the ids of the records anew, with those other writers added or removed.
    virtual void reloadIds() = 0;
    virtual void purge() = 0;
    virtual void clear() = 0;
    // See RecordStore::IndexFields and FindByValue. An index is looked for or made once per field and open.
    void keepIndex(int field);
    virtual int findByValue(int field, const QString &text) = 0;
    // See RecordStore::KeepUnique.
    virtual QStringList keepUnique(int field, UniqueKey key) = 0;

protected:
    explicit RecordTable(const QString &path) : m_path(path) {}
    void checkField(int field) const;
    void checkTextField(int field) const; // raises also on a byte field
    void checkValues(const RecordValues &values) const;
    virtual void makeIndex(int field) = 0; // a text field's index, looked for and made when missing

    QString m_path;
    std::vector<FieldDef> m_fields;
    std::vector<qint64> m_ids; // ascending: loaded and appended in id order

private:
    std::set<int> m_indexAsked; // fields whose index was looked for or made (or failed to be) since the open
};

} // namespace platform
