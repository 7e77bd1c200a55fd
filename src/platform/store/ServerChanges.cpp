/*
 * Listens on a PostgreSQL connection for the notifications the server's triggers send and turns
 * each into a changed(table, operation, id) signal. The constructor connects at once and raises
 * PlatformError when it cannot. Once listening, a socket notifier on the connection's socket
 * drives readNotifications. When the connection fails, it is dropped and a five-second timer calls
 * listen again until it succeeds; then changesMissed tells that notifications sent while the
 * connection was down were lost.
 */
#include "platform/store/ServerChanges.h"

#include "platform/store/PlatformError.h"

#include <QSocketNotifier>
#include <QStringList>

#include <libpq-fe.h>

namespace platform {
namespace {

constexpr int kRetryMilliseconds = 5000;

} // namespace

ServerChanges::ServerChanges(const QString &conninfo, QObject *parent) : QObject(parent), m_conninfo(conninfo)
{
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &ServerChanges::tryAgain);
    // A failed first connection raises out of the constructor; the retry timer is started only
    // after a connection is lost in readNotifications.
    listen();
}

ServerChanges::~ServerChanges() { drop(); }

// A short connect timeout: a retry must not hold up the window for long while the server is away.
void ServerChanges::listen()
{
    const QByteArray conninfo = m_conninfo.toUtf8();
    // The keepalive settings (first probe after 30 s idle, then every 10 s, given up after 3
    // unanswered) make a dead server show up as a failure on the socket rather than as silence.
    const char *keys[] = {"connect_timeout", "keepalives",       "keepalives_idle",  "keepalives_interval",
                          "keepalives_count", "application_name", "dbname",           nullptr};
    const char *values[] = {"3", "1", "30", "10", "3", "tallyfern-listen", conninfo.constData(), nullptr};
    // The 1 lets the dbname value be a whole connection string, whose settings come after the
    // defaults above and so take precedence.
    m_conn = PQconnectdbParams(keys, values, 1);
    if (PQstatus(m_conn) == CONNECTION_OK) {
        PGresult *result = PQexec(m_conn, "LISTEN tallyfern");
        const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (listening) {
            m_notifier = new QSocketNotifier(PQsocket(m_conn), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &ServerChanges::readNotifications);
            return;
        }
    }
    // The message is taken before drop, because PQfinish frees the connection that holds it.
    const QString cause = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    drop();
    throw PlatformError(QStringLiteral("无法接收别的电脑所做的修改：连不上办公室数据库。\n（技术细节：%1）").arg(cause));
}

void ServerChanges::drop()
{
    delete m_notifier;
    m_notifier = nullptr;
    PQfinish(m_conn);
    m_conn = nullptr;
}

// The payload is "<table> <operation> <id>", as the triggers send it.
void ServerChanges::readNotifications()
{
    // A failed read means the connection is broken: it is closed and retried every five seconds.
    if (!PQconsumeInput(m_conn)) {
        drop();
        m_retry.start();
        return;
    }
    // Drains every notification queued by this read, not just the first.
    while (PGnotify *notification = PQnotifies(m_conn)) {
        const QStringList words = QString::fromUtf8(notification->extra).split(QLatin1Char(' '));
        PQfreemem(notification);
        // A payload without exactly three words is skipped; an id that is not a number arrives as
        // 0.
        if (words.size() == 3)
            emit changed(words[0], words[1], words[2].toLongLong());
    }
}

void ServerChanges::tryAgain()
{
    try {
        listen();
    } catch (const PlatformError &) {
        return; // the timer tries again
    }
    // The timer stops only after listen succeeded.
    m_retry.stop();
    emit changesMissed();
}

} // namespace platform
