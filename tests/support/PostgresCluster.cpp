#include "support/PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <libpq-fe.h>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kTools = QStringLiteral("/usr/lib/postgresql/15/bin/");
const char *const kUser = "tallyfern_test";
const char *const kDatabase = "tallyfern";

// A Unix socket's path must stay short; a long temporary folder gives way to /tmp.
QString folderTemplate()
{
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
    return user && ::chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) == 0;
}

} // namespace

PostgresCluster::PostgresCluster() : m_folder(folderTemplate()), m_port(20000 + int(::getpid() % 30000))
{
    if (!m_folder.isValid()) {
        m_error = "no temporary folder: " + m_folder.errorString();
        return;
    }
    if (runningAsRoot() && !handToPostgres(m_folder.path())) {
        m_error = "the folder cannot be given to the postgres user";
        return;
    }
    const QString data = m_folder.filePath("data");
    if (!runTool("initdb", {"-D", data, "-U", kUser, "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"}))
        return;
    watchOverTheServer();
    if (configure() && start())
        createDatabase();
}

// A test that crashes never runs the destructor: a watchdog of its own session stops the server and removes the
// folder once this process is gone (and ends once the folder is).
void PostgresCluster::watchOverTheServer()
{
    const QString script =
        QStringLiteral("while [ -d /proc/$1 ] && [ -d \"$2\" ]; do sleep 1; done; "
                       "if [ -d \"$2\" ]; then $3 \"$4\" -D \"$2/data\" -m immediate -w stop; rm -rf \"$2\"; fi");
    const QString runAs = runningAsRoot() ? QStringLiteral("runuser -u postgres --") : QString();
    QProcess::startDetached("setsid", {"sh", "-c", script, "watchdog", QString::number(::getpid()), m_folder.path(),
                                       runAs, kTools + "pg_ctl"});
}

PostgresCluster::~PostgresCluster()
{
    if (m_running)
        runTool("pg_ctl", {"-D", m_folder.filePath("data"), "-m", "immediate", "-w", "stop"});
}

bool PostgresCluster::runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (runningAsRoot())
        process.start("runuser", QStringList{"-u", "postgres", "--", kTools + tool} + arguments);
    else
        process.start(kTools + tool, arguments);
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_error =
        QStringLiteral("%1 failed: %2 %3").arg(tool, process.errorString(), QString::fromLocal8Bit(process.readAll()));
    return false;
}

// Only the socket in the folder listens; the port number only names the socket. Durability is not tested here.
bool PostgresCluster::configure()
{
    QFile conf(m_folder.filePath("data/postgresql.conf"));
    if (!conf.open(QIODevice::Append | QIODevice::Text)) {
        m_error = "postgresql.conf: " + conf.errorString();
        return false;
    }
    conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                              "fsync = off\nfull_page_writes = off\n")
                   .arg(m_folder.path())
                   .arg(m_port)
                   .toUtf8());
    return true;
}

bool PostgresCluster::start()
{
    m_running = runTool(
        "pg_ctl", {"-D", m_folder.filePath("data"), "-l", m_folder.filePath("server.log"), "-w", "-t", "60", "start"});
    return m_running;
}

bool PostgresCluster::stop()
{
    if (!runTool("pg_ctl", {"-D", m_folder.filePath("data"), "-m", "fast", "-w", "stop"}))
        return false;
    m_running = false;
    return true;
}

QString PostgresCluster::conninfo(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(m_folder.path())
        .arg(m_port)
        .arg(kUser, database.isEmpty() ? QString(kDatabase) : database);
}

bool PostgresCluster::createDatabase()
{
    run(conninfo("postgres"), QStringLiteral("CREATE DATABASE %1").arg(kDatabase));
    return m_error.isEmpty();
}

QString PostgresCluster::query(const QString &sql, const QString &database)
{
    return run(conninfo(database), sql);
}

QString PostgresCluster::run(const QString &conninfo, const QString &sql)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    QString value;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        m_error = QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(PQerrorMessage(conn)));
    else if (PQntuples(result) > 0 && PQnfields(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    PQfinish(conn);
    return value;
}
