#include "platform/store/office/ServerChanges.h"

#include "platform/system/PlatformError.h"

#include <QSocketNotifier>
#include <QStringList>

#include <libpq-fe.h>

namespace platform {
namespace {

constexpr int kRetryMilliseconds = 5000;
constexpr int kAttemptMilliseconds = 10000;

const char *const kKeys[] = {"connect_timeout",  "keepalives",       "keepalives_idle", "keepalives_interval",
                             "keepalives_count", "application_name", "dbname",          nullptr};

// The connection string's words with the listener's own: keepalives tell a cut network within about a minute.
pg_conn *Connect(const QByteArray &conninfo, bool waiting)
{
    const char *values[] = {"3", "1", "30", "10", "3", "tallyfern-listen", conninfo.constData(), nullptr};
    return waiting ? PQconnectdbParams(kKeys, values, 1) : PQconnectStartParams(kKeys, values, 1);
}

} // namespace

ServerChanges::ServerChanges(const QString &conninfo, QObject *parent) : QObject(parent), m_conninfo(conninfo)
{
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &ServerChanges::tryAgain);
    m_attemptLimit.setSingleShot(true);
    m_attemptLimit.setInterval(kAttemptMilliseconds);
    connect(&m_attemptLimit, &QTimer::timeout, this, &ServerChanges::giveUpAttempt);
    listen();
}

ServerChanges::~ServerChanges()
{
    drop();
}

// The first connection is made at once: the program has just reached the server.
void ServerChanges::listen()
{
    m_conn = Connect(m_conninfo.toUtf8(), true);
    if (PQstatus(m_conn) == CONNECTION_OK && startListening())
        return;
    const QString cause = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    drop();
    throw PlatformError(
        QStringLiteral("无法接收别的电脑所做的修改：连不上办公室数据库。\n（技术细节：%1）").arg(cause));
}

bool ServerChanges::startListening()
{
    PGresult *result = PQexec(m_conn, "LISTEN tallyfern");
    const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (listening) {
        watchSocket(QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &ServerChanges::readNotifications);
    }
    return listening;
}

void ServerChanges::watchSocket(int type)
{
    retireNotifier();
    m_notifier = new QSocketNotifier(PQsocket(m_conn), QSocketNotifier::Type(type), this);
}

// The notifier may be the one whose signal is being handled: it goes once the handler is over.
void ServerChanges::retireNotifier()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}

void ServerChanges::drop()
{
    retireNotifier();
    PQfinish(m_conn);
    m_conn = nullptr;
    m_connecting = false;
    m_attemptLimit.stop();
}

// The payload is "<table> <operation> <id>", as the triggers send it.
void ServerChanges::readNotifications()
{
    if (!PQconsumeInput(m_conn)) {
        giveUpAttempt();
        return;
    }
    while (PGnotify *notification = PQnotifies(m_conn)) {
        const QStringList words = QString::fromUtf8(notification->extra).split(QLatin1Char(' '));
        PQfreemem(notification);
        if (words.size() == 3)
            emit changed(words[0], words[1], words[2].toLongLong());
    }
}

// A new connection, made step by step as libpq's socket becomes ready, so the window never waits for the server.
void ServerChanges::tryAgain()
{
    if (m_conn)
        return; // an attempt is under way
    m_conn = Connect(m_conninfo.toUtf8(), false);
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        drop();
        ++m_failedAttempts;
        return; // the timer tries again
    }
    m_retry.stop();
    m_connecting = true;
    m_attemptLimit.start();
    watchSocket(QSocketNotifier::Write);
    connect(m_notifier, &QSocketNotifier::activated, this, &ServerChanges::continueConnecting);
}

void ServerChanges::continueConnecting()
{
    switch (PQconnectPoll(m_conn)) {
    case PGRES_POLLING_READING:
        watchSocket(QSocketNotifier::Read);
        break;
    case PGRES_POLLING_WRITING:
        watchSocket(QSocketNotifier::Write);
        break;
    case PGRES_POLLING_OK:
        m_connecting = false;
        m_attemptLimit.stop();
        if (!startListening()) {
            giveUpAttempt();
            return;
        }
        m_failedAttempts = 0;
        emit changesMissed();
        return;
    default:
        giveUpAttempt();
        return;
    }
    connect(m_notifier, &QSocketNotifier::activated, this, &ServerChanges::continueConnecting);
}

void ServerChanges::giveUpAttempt()
{
    drop();
    ++m_failedAttempts;
    m_retry.start();
}

} // namespace platform
