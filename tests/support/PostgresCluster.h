#pragma once
// A throwaway PostgreSQL server for tests and benchmarks: a cluster made with initdb of PostgreSQL 15 in a
// temporary folder, listening on a Unix socket in that folder, with one database; on request also on TCP at
// 127.0.0.1 (a free port), then with TLS when a certificate is given. initdb refuses to run as root, so under root
// the cluster belongs to the `postgres` user and its tools run as that user. The cluster is stopped and its folder
// removed when the object goes, also when the test failed.
#include <QString>
#include <QTemporaryDir>

class PostgresCluster {
public:
    // The roles an office makes on its server (README): the owner of the database, who sets up the program's tables,
    // and the role the workstations log in as. Both have the password kPassword, which the TCP link asks for; the
    // Unix socket trusts every role.
    static const QString kOwner, kWorkstation, kPassword;
    // The server's certificate and key (files in PEM); with both the TCP link takes only TLS ("hostssl").
    struct Network {
        QString certificate;
        QString key;
    };

    // Makes and starts the cluster and creates the database; error() tells what failed.
    PostgresCluster();
    // Listening on 127.0.0.1:tcpPort() too, every role with its password (scram-sha-256).
    explicit PostgresCluster(const Network &network);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Empty while all went well; else what failed, with the tool's output.
    const QString &error() const { return m_error; }
    // The libpq connection string of the database (or of another one of the cluster), as the cluster's superuser
    // or as another role, over the Unix socket.
    QString conninfo(const QString &database = {}) const;
    QString conninfoAs(const QString &role, const QString &database) const;
    int tcpPort() const { return m_port; }
    // Creates a database owned by kOwner, making both office roles when missing.
    bool createOfficeDatabase(const QString &name);
    // Stops the server the way an administrator does (open connections are ended) and starts it again.
    bool stop();
    bool start();
    // Runs SQL through a connection of its own; returns the first row's first value as text (empty without one).
    // A failure is recorded in error() and returns the empty text.
    QString query(const QString &sql, const QString &database = {});
    // Runs SQL as the role over the socket, for a statement that may be refused: the SQLSTATE of its failure, or
    // the empty text when it succeeded.
    QString refusal(const QString &sql, const QString &database, const QString &role);

private:
    void make(const Network *network);
    bool runTool(const QString &tool, const QStringList &arguments);
    void watchOverTheServer();
    bool configure(const Network *network);
    bool installCertificate(const Network &network);
    bool createDatabase();
    QString run(const QString &conninfo, const QString &sql);

    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
