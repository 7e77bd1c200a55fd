#pragma once
// The backend the record-store tests run against, chosen by the environment: with TALLYFERN_TEST_BACKEND=server
// the tables the tests place live on a throwaway PostgreSQL server, otherwise they are files. One test program
// runs as two CTest entries, one per backend.
#include "platform/store/api/RecordStore.h"
#include "support/PostgresCluster.h"

#include <map>
#include <memory>

class StoreBackend {
public:
    StoreBackend(); // starts the server when the tests run on it
    bool onServer() const { return m_cluster != nullptr; }
    // What failed in starting the server; empty when all is well.
    QString error() const { return m_cluster ? m_cluster->error() : QString(); }
    PostgresCluster &cluster() { return *m_cluster; }
    // On the server backend, makes `path` a table of the store on the server, under a name no other test used.
    void place(platform::RecordStore &store, const QString &path);
    // The table's name on the server, empty for a file.
    QString serverName(const QString &path) const;

private:
    std::unique_ptr<PostgresCluster> m_cluster;
    std::map<QString, QString> m_names;
};
