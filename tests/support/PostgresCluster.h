#pragma once
// A throwaway PostgreSQL server for tests and benchmarks: a cluster made with initdb of PostgreSQL 15 in a
// temporary folder, listening only on a Unix socket in that folder, with one database. initdb refuses to run as
// root, so under root the cluster belongs to the `postgres` user and its tools run as that user. The cluster is
// stopped and its folder removed when the object goes, also when the test failed.
#include <QString>
#include <QTemporaryDir>

class PostgresCluster {
public:
    // Makes and starts the cluster and creates the database; error() tells what failed.
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Empty while all went well; else what failed, with the tool's output.
    const QString &error() const { return m_error; }
    // The libpq connection string of the database (or of another one of the cluster).
    QString conninfo(const QString &database = {}) const;
    // Stops the server the way an administrator does (open connections are ended) and starts it again.
    bool stop();
    bool start();
    // Runs SQL through a connection of its own; returns the first row's first value as text (empty without one).
    // A failure is recorded in error() and returns the empty text.
    QString query(const QString &sql, const QString &database = {});

private:
    bool runTool(const QString &tool, const QStringList &arguments);
    void watchOverTheServer();
    bool configure();
    bool createDatabase();
    QString run(const QString &conninfo, const QString &sql);

    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
