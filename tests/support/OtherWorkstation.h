#pragma once
// Tables of the program's store shared with another workstation, for the tests that run on both backends (see
// StoreBackend). On the server the other workstation is a store of its own over the same server tables; on table
// files it is the program's own store, as another window of this workstation writes.
#include "platform/store/api/RecordStore.h"
#include "support/StoreBackend.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class OtherWorkstation {
public:
    // Puts the table of `path` on the server when the tests run there (creating it empty with the fields); a
    // table file is left to the folder fixture.
    OtherWorkstation(StoreBackend &backend, const QString &path, const std::vector<platform::FieldDef> &fields);
    platform::RecordStore &store();
    // Every record of the table as stored now, in record order.
    QList<platform::RecordValues> records();
    // Writes record n: the values, or a delete when `values` is empty.
    void write(int n, const platform::RecordValues &values);
    void add(const platform::RecordValues &values);

private:
    void onFreshTable(const std::function<void()> &act);
    StoreBackend &m_backend;
    QString m_path;
    std::unique_ptr<platform::RecordStore> m_own; // on the server
};
