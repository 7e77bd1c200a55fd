#include "support/PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every tool is run from this fixed folder, so the server's programs must be installed there.
const QString kTools = QStringLiteral("/usr/lib/postgresql/15/bin/");
const char *const kUser = "tallyfern_test";
const char *const kDatabase = "tallyfern";

// A Unix socket's path must stay short; a long temporary folder gives way to /tmp.
QString folderTemplate()
{
    // The socket file is made inside this folder. A temporary path longer than 40 characters is
    // replaced by "/tmp", giving "/tmp/tallyfern-pg-XXXXXX" with the X's filled in.
    const QString base = QDir::tempPath().size() <= 40 ? QDir::tempPath() : QStringLiteral("/tmp");
    return base + "/tallyfern-pg-XXXXXX";
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Under root the cluster's folder belongs to the user the PostgreSQL package made.
bool handToPostgres(const QString &folder)
{
    const passwd *user = ::getpwnam("postgres");
    // It fails when no postgres user exists or chown fails, and either stops make().
    return user && ::chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) == 0;
}

// A TCP port on 127.0.0.1 that nothing listens on now (0 when none was found).
int freeLoopbackPort()
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads. The
    // probe is closed before returning.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

} // namespace

const QString PostgresCluster::kOwner = QStringLiteral("tallyfern_owner");
const QString PostgresCluster::kWorkstation = QStringLiteral("tallyfern");
const QString PostgresCluster::kPassword = QStringLiteral("Xu7-office-pw");

// Without a network no TCP address is listened on, so the port only names the socket file.
// Deriving it from the pid keeps test processes apart and stays within 20000 to 49999: pid 45000
// gives 20000 + 15000 = 35000.
PostgresCluster::PostgresCluster() : m_folder(folderTemplate()), m_port(20000 + int(::getpid() % 30000))
{
    make(nullptr);
}

PostgresCluster::PostgresCluster(const Network &network) : m_folder(folderTemplate()), m_port(freeLoopbackPort())
{
    make(&network);
}

void PostgresCluster::make(const Network *network)
{
    if (m_port == 0) {
        m_error = "no free TCP port on 127.0.0.1";
        return;
    }
    if (!m_folder.isValid()) {
        m_error = "no temporary folder: " + m_folder.errorString();
        return;
    }
    if (runningAsRoot() && !handToPostgres(m_folder.path())) {
        m_error = "the folder cannot be given to the postgres user";
        return;
    }
    const QString data = m_folder.filePath("data");
    // Makes kUser the superuser, trusts local connections, and uses UTF-8 with the C.UTF-8 locale.
    // It skips syncing to disk.
    if (!runTool("initdb", {"-D", data, "-U", kUser, "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"}))
        return;
    // The watchdog starts before the server, so the server is covered from the moment it runs.
    watchOverTheServer();
    if (configure(network) && start())
        createDatabase();
}

// A test that crashes never runs the destructor: a watchdog of its own session stops the server and removes the
// folder once this process is gone (and ends once the folder is).
void PostgresCluster::watchOverTheServer()
{
    // $1 is this process's pid, $2 the folder, $3 the runuser prefix or nothing, and $4 pg_ctl.
    // The loop polls once a second while both the process and the folder exist. $3 is unquoted so
    // that an empty prefix vanishes.
    const QString script =
        QStringLiteral("while [ -d /proc/$1 ] && [ -d \"$2\" ]; do sleep 1; done; "
                       "if [ -d \"$2\" ]; then $3 \"$4\" -D \"$2/data\" -m immediate -w stop; rm -rf \"$2\"; fi");
    const QString runAs = runningAsRoot() ? QStringLiteral("runuser -u postgres --") : QString();
    // setsid gives the watchdog its own session, so it outlives this process.
    QProcess::startDetached("setsid", {"sh", "-c", script, "watchdog", QString::number(::getpid()), m_folder.path(),
                                       runAs, kTools + "pg_ctl"});
}

PostgresCluster::~PostgresCluster()
{
    // Only a server that start() left running, and stop() has not stopped, is shut down.
    if (m_running)
        runTool("pg_ctl", {"-D", m_folder.filePath("data"), "-m", "immediate", "-w", "stop"});
}

bool PostgresCluster::runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Under root each tool runs as the postgres user, because PostgreSQL refuses to run as root.
    if (runningAsRoot())
        process.start("runuser", QStringList{"-u", "postgres", "--", kTools + tool} + arguments);
    else
        process.start(kTools + tool, arguments);
    // Failing to start, a crash, a wait past two minutes or a nonzero exit all count as failure.
    // m_error then holds the tool, the process error and the merged output.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_error =
        QStringLiteral("%1 failed: %2 %3").arg(tool, process.errorString(), QString::fromLocal8Bit(process.readAll()));
    return false;
}

// The socket in the folder listens, and with a network 127.0.0.1 too; the socket trusts every role, TCP asks for
// the password, over TLS only when the server has a certificate. Durability is not tested here.
bool PostgresCluster::configure(const Network *network)
{
    const bool tls = network && !network->certificate.isEmpty();
    if (tls && !installCertificate(*network))
        return false;
    // The settings are appended, so they override initdb's. The rules file is truncated, so only
    // the rules written here apply.
    QFile conf(m_folder.filePath("data/postgresql.conf"));
    QFile hba(m_folder.filePath("data/pg_hba.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text) || !hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = "postgresql.conf, pg_hba.conf: " + conf.errorString() + hba.errorString();
        return false;
    }
    // The arg calls fill %1, %2 and %3 in that order. Without a network listen_addresses is empty
    // and no TCP connection is accepted.
    conf.write(QStringLiteral("\nlisten_addresses = '%3'\nunix_socket_directories = '%1'\nport = %2\n"
                              "fsync = off\nfull_page_writes = off\n")
                   .arg(m_folder.path())
                   .arg(m_port)
                   .arg(network ? "127.0.0.1" : "")
                   .toUtf8());
    // The socket trusts every role. With TLS the only TCP rule is hostssl, so an unencrypted TCP
    // connection matches no rule and is refused.
    QByteArray rules = "local all all trust\n";
    if (tls) {
        conf.write("ssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n");
        rules += "hostssl all all 127.0.0.1/32 scram-sha-256\n";
    } else if (network) {
        rules += "host all all 127.0.0.1/32 scram-sha-256\n";
    }
    hba.write(rules);
    return true;
}

// The server reads its key only when no one else may: the file belongs to the server's user, mode 0600.
bool PostgresCluster::installCertificate(const Network &network)
{
    // When not running as root the user is null, and the chown is skipped.
    const passwd *user = runningAsRoot() ? ::getpwnam("postgres") : nullptr;
    for (const auto &[from, to] :
         {std::pair{network.certificate, QString("server.crt")}, {network.key, "server.key"}}) {
        const QString target = m_folder.filePath("data/" + to);
        const QByteArray path = QFile::encodeName(target);
        if (!QFile::copy(from, target) || ::chmod(path.constData(), 0600) != 0 ||
            (user && ::chown(path.constData(), user->pw_uid, user->pw_gid) != 0)) {
            m_error = "the server's certificate cannot be installed: " + from;
            return false;
        }
    }
    return true;
}

bool PostgresCluster::start()
{
    // m_running is true only when pg_ctl saw the server accept connections within 60 seconds. The
    // destructor relies on it.
    m_running = runTool(
        "pg_ctl", {"-D", m_folder.filePath("data"), "-l", m_folder.filePath("server.log"), "-w", "-t", "60", "start"});
    return m_running;
}

bool PostgresCluster::stop()
{
    // On failure m_running stays true, so the destructor tries again with an immediate stop.
    if (!runTool("pg_ctl", {"-D", m_folder.filePath("data"), "-m", "fast", "-w", "stop"}))
        return false;
    m_running = false;
    return true;
}

QString PostgresCluster::conninfo(const QString &database) const
{
    // A host that is a directory makes libpq use the socket in it. An empty database name selects
    // kDatabase.
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(m_folder.path())
        .arg(m_port)
        .arg(kUser, database.isEmpty() ? QString(kDatabase) : database);
}

QString PostgresCluster::conninfoAs(const QString &role, const QString &database) const
{
    // No password is given; the socket's trust rule admits any role.
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(m_folder.path()).arg(m_port).arg(role, database);
}

bool PostgresCluster::createOfficeDatabase(const QString &name)
{
    // Roles belong to the whole cluster, so they are created only when pg_roles has no row for
    // them, and later office databases reuse them.
    for (const QString &role : {kOwner, kWorkstation})
        if (query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'").arg(role), "postgres").isEmpty())
            query(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, kPassword), "postgres");
    query(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, kOwner), "postgres");
    // m_error is never cleared, so an earlier failure also makes this return false.
    return m_error.isEmpty();
}

QString PostgresCluster::refusal(const QString &sql, const QString &database, const QString &role)
{
    PGconn *conn = PQconnectdb(conninfoAs(role, database).toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    QString state;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // With no SQLSTATE reported, as when the connection itself failed, the state reads "no
        // connection". A successful statement returns an empty string.
        state = code ? QString::fromLatin1(code) : QStringLiteral("no connection");
    }
    PQclear(result);
    PQfinish(conn);
    return state;
}

bool PostgresCluster::createDatabase()
{
    // The new database is created over the "postgres" maintenance database, since kDatabase does
    // not exist yet.
    run(conninfo("postgres"), QStringLiteral("CREATE DATABASE %1").arg(kDatabase));
    return m_error.isEmpty();
}

QString PostgresCluster::query(const QString &sql, const QString &database)
{
    return run(conninfo(database), sql);
}

QString PostgresCluster::run(const QString &conninfo, const QString &sql)
{
    // Each call opens and closes its own connection, so no session settings carry from one
    // statement to the next.
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    QString value;
    // A failure replaces any earlier message in m_error. On success the value is the first column
    // of the first row, or empty for commands and empty results.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        m_error = QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(PQerrorMessage(conn)));
    else if (PQntuples(result) > 0 && PQnfields(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    PQfinish(conn);
    return value;
}
