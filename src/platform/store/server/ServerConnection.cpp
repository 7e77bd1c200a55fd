#include "platform/store/server/ServerConnection.h"

#include "platform/store/table/StoreTypes.h"

#include <QtEndian>

#include <poll.h>

#include <cstring>

namespace platform::server {

namespace {

// Type oids of the parameters (pg_type.h is a server header).
constexpr Oid kBigint = 20, kText = 25, kBytea = 17, kBigintArray = 1016;

// How long the server may take: to answer a connection, and to start a statement that waits for a lock another
// workstation holds, or to finish one.
const char *const kConnectTimeoutSeconds = "10";
const char *const kSessionLimits = "SET statement_timeout = '60s'; SET lock_timeout = '15s'";

const char *causeOf(const QByteArray &state)
{
    const QByteArray category = state.left(2);
    if (state == "57P01" || state == "57P02" || state == "57P03" || category == "08")
        return "与办公室数据库的连接已断开，这一步操作可能没有完成。请检查网络和服务器，连接恢复后再做一次";
    if (state == "57014")
        return "办公室数据库长时间没有完成这一步操作";
    if (state == "55P03" || state == "40P01" || state == "40001")
        return "数据正被别的电脑使用，请稍后再试";
    if (state == "42501" || category == "28")
        return "没有使用办公室数据库的权限";
    if (category == "53")
        return "办公室数据库的服务器磁盘已满或资源不足";
    if (state == "22021" || state == "22P05")
        return "数据中有办公室数据库不能保存的字符";
    if (state == "42P01" || state == "42703")
        return "办公室数据库中的数据表不完整";
    if (state == "23505")
        return "数据表中已有同样的值，没有写入";
    return "办公室数据库出错";
}

PlatformError described(const char *cause, const QString &table, const QString &detail)
{
    const QString where = table.isEmpty() ? QString() : QStringLiteral("：办公室数据库中的数据表 %1").arg(table);
    return PlatformError(
        QStringLiteral("%1%2\n（技术细节：%3）").arg(QString::fromUtf8(cause), where, detail.trimmed()));
}

// The run-time error of a failed statement: the cause in Chinese, the table, and libpq's own words after them as
// the technical detail.
PlatformError failure(PGconn *conn, const PGresult *result, const QString &table)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const bool lost = !state && PQstatus(conn) != CONNECTION_OK;
    const char *words = *PQresultErrorMessage(result) ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    return described(causeOf(lost ? "08000" : state ? state : ""), table, QString::fromUtf8(words));
}

PlatformError lostConnection(PGconn *conn, const QString &table)
{
    const QString words = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return described(causeOf("08000"), table,
                     words.isEmpty() ? QStringLiteral("the server closed the connection") : words);
}

// What libpq's words on a refused TLS link mean for the operator; empty for every other failure.
QString tlsRefusal(const QString &words)
{
    if (words.contains(QLatin1String("root certificate file")))
        return QStringLiteral("找不到办公室的 CA 证书文件（连接设置中的 sslrootcert），无法验证服务器，没有连接");
    if (words.contains(QLatin1String("certificate verify failed")))
        return QStringLiteral("服务器的证书没有通过验证：它不是办公室的 CA 证书（连接设置中的 sslrootcert）签发的，"
                              "或者已经过期。别的机器可能在冒充服务器，没有连接");
    if (words.contains(QLatin1String("does not match host name")))
        return QStringLiteral("服务器证书上的名称与连接设置中的主机名（host）不符，别的机器可能在冒充服务器，"
                              "没有连接。请在连接设置中使用证书上的服务器名称");
    if (words.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("服务器没有启用加密（TLS），而连接设置要求加密，没有连接");
    if (words.contains(QLatin1String("no encryption")))
        return QStringLiteral("服务器只接受加密的连接，请在连接设置中使用 sslmode=verify-full 和办公室的 CA 证书");
    return {};
}

PlatformError connectFailure(PGconn *conn)
{
    const QString words = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
    if (const QString refusal = tlsRefusal(words); !refusal.isEmpty())
        return PlatformError(QStringLiteral("无法连接办公室数据库：%1\n（技术细节：%2）").arg(refusal, words));
    return PlatformError(
        QStringLiteral("无法连接办公室数据库，请检查网络、服务器和连接设置，恢复后再试\n（技术细节：%1）").arg(words));
}

void ignoreNotice(void *, const char *) {}

bool closedByServer(PGconn *conn)
{
    pollfd socket{PQsocket(conn), POLLIN | POLLRDHUP, 0};
    return ::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

} // namespace

// ---- Params --------------------------------------------------------------------------------------------------

void Params::add(QByteArray value, Oid type, int format)
{
    m_lengths.push_back(int(value.size()));
    m_values.push_back(std::move(value));
    m_types.push_back(type);
    m_formats.push_back(format);
}

Params &Params::operator<<(qint64 number)
{
    add(QByteArray::number(number), kBigint, 0);
    return *this;
}

// A text parameter ends at its first NUL byte, and the server keeps no U+0000 in a text: refused, not cut short.
Params &Params::operator<<(const QString &text)
{
    if (text.contains(QChar(0)))
        throw PlatformError(QStringLiteral("数据中有办公室数据库不能保存的字符：文字中有 U+0000"));
    add(text.toUtf8(), kText, 0);
    return *this;
}

Params &Params::operator<<(const QByteArray &bytes)
{
    add(bytes, kBytea, 1);
    return *this;
}

Params &Params::operator<<(const std::vector<qint64> &numbers)
{
    QByteArray list = "{";
    for (size_t i = 0; i < numbers.size(); ++i)
        list += (i ? "," : "") + QByteArray::number(numbers[i]);
    add(list + "}", kBigintArray, 0);
    return *this;
}

std::vector<const char *> Params::values() const
{
    std::vector<const char *> values;
    values.reserve(m_values.size());
    for (const QByteArray &value : m_values)
        values.push_back(value.constData()); // never null: an empty text is a value, not NULL
    return values;
}

// ---- Result --------------------------------------------------------------------------------------------------

bool Result::succeeded() const
{
    const ExecStatusType status = PQresultStatus(m_result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int Result::changedRows() const
{
    return std::atoi(PQcmdTuples(m_result));
}

qint64 Result::integer(int row, int col) const
{
    const char *value = PQgetvalue(m_result, row, col);
    switch (PQgetlength(m_result, row, col)) {
    case 8:
        return qFromBigEndian<qint64>(value);
    case 4:
        return qFromBigEndian<qint32>(value);
    case 1:
        return value[0];
    default:
        return 0;
    }
}

QString Result::text(int row, int col) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, col), PQgetlength(m_result, row, col));
}

QByteArray Result::bytes(int row, int col) const
{
    return QByteArray(PQgetvalue(m_result, row, col), PQgetlength(m_result, row, col));
}

// The binary form of a one-dimensional array: dimensions, a null flag and the element type, then per dimension its
// length and lower bound, then each element as its length and its bytes.
std::vector<qint64> Result::integers(int row, int col) const
{
    std::vector<qint64> numbers;
    if (isNull(row, col))
        return numbers;
    const char *p = PQgetvalue(m_result, row, col);
    const char *const end = p + PQgetlength(m_result, row, col);
    const auto next32 = [&] {
        const qint32 v = p + 4 <= end ? qFromBigEndian<qint32>(p) : 0;
        p += 4;
        return v;
    };
    const qint32 dimensions = next32();
    next32(); // the null flag
    next32(); // the element type
    if (dimensions != 1)
        return numbers;
    const qint32 count = next32();
    next32(); // the lower bound
    numbers.reserve(size_t(std::max(count, 0)));
    for (qint32 i = 0; i < count && p < end; ++i) {
        if (next32() != 8 || p + 8 > end)
            break;
        numbers.push_back(qFromBigEndian<qint64>(p));
        p += 8;
    }
    return numbers;
}

// ---- Connection ----------------------------------------------------------------------------------------------

Connection::Connection(const QString &conninfo) : m_conninfo(conninfo)
{
    connect({});
}

Connection::Connection(const QString &conninfo, const Credentials &as) : m_conninfo(conninfo)
{
    connect(as);
}

Connection::~Connection()
{
    PQfinish(m_conn);
}

// Our limits come before the connection string, so that words in it (or in its service) override them; the
// encoding comes after it, as every text we send and read is UTF-8, and so does another role, which overrides the
// string's. libpq keeps its own copy of a password; ours is wiped once it has it.
void Connection::connect(const Credentials &as)
{
    const QByteArray conninfo = m_conninfo.toUtf8();
    QByteArray user = as.user.toUtf8(), password = as.password.toUtf8();
    std::vector<const char *> keys = {"connect_timeout",     "keepalives",       "keepalives_idle",
                                      "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                                      "application_name",    "dbname",           "client_encoding"};
    std::vector<const char *> values = {kConnectTimeoutSeconds, "1",   "30", "10", "3", "60000", "tallyfern",
                                        conninfo.constData(),   "UTF8"};
    if (!as.user.isEmpty()) {
        keys.insert(keys.end(), {"user", "password"});
        values.insert(values.end(), {user.constData(), password.constData()});
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    password.fill('\0');
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        const PlatformError error = connectFailure(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw error;
    }
    PQsetNoticeProcessor(m_conn, ignoreNotice, nullptr);
    try {
        setUpSession();
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

void Connection::setUpSession()
{
    const char *encoding = PQparameterStatus(m_conn, "server_encoding");
    if (!encoding || std::strcmp(encoding, "UTF8") != 0)
        throw PlatformError(QStringLiteral("办公室数据库的编码不是 UTF8，存不下中文，请用 UTF8 编码新建数据库\n"
                                           "（技术细节：server_encoding = %1）")
                                .arg(QString::fromUtf8(encoding ? encoding : "")));
    const Result set(PQexec(m_conn, kSessionLimits));
    if (!set.succeeded())
        throw failure(m_conn, set.get(), {});
}

ServerLink Connection::link() const
{
    ServerLink link;
    const QString host = QString::fromUtf8(PQhost(m_conn));
    link.socket = host.startsWith('/') || host.startsWith('@');
    link.host = host;
    link.address = link.socket ? QString() : QString::fromUtf8(PQhostaddr(m_conn));
    link.port = QString::fromUtf8(PQport(m_conn));
    link.database = QString::fromUtf8(PQdb(m_conn));
    link.user = QString::fromUtf8(PQuser(m_conn));
    link.encrypted = PQsslInUse(m_conn);
    if (link.encrypted)
        link.protocol = QString::fromUtf8(PQsslAttribute(m_conn, "protocol"));
    PQconninfoOption *options = PQconninfo(m_conn);
    for (PQconninfoOption *option = options; option && option->keyword; ++option)
        if (std::strcmp(option->keyword, "sslmode") == 0 && option->val)
            link.sslMode = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return link;
}

// A server that went away while we were idle (stopped, restarted) closed its end of the connection: that shows
// before anything is sent, so a statement that never reached the server goes over a new connection.
void Connection::makeUsable(const QString &table)
{
    dropAhead();
    if (PQstatus(m_conn) == CONNECTION_OK && !closedByServer(m_conn))
        return;
    if (m_inTransaction) // what the transaction wrote is gone with the connection
        throw lostConnection(m_conn, table);
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw connectFailure(m_conn);
    setUpSession();
}

Result Connection::run(const QString &sql, const Params &params, const QString &table)
{
    makeUsable(table);
    const std::vector<const char *> values = params.values();
    Result result(PQexecParams(m_conn, sql.toUtf8().constData(), params.count(), params.types(), values.data(),
                               params.lengths(), params.formats(), 1));
    if (!result.succeeded())
        raiseFailure(result.get(), table);
    return result;
}

void Connection::raiseFailure(const PGresult *result, const QString &table)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (state && QByteArray(state) == "23505")
        throw DuplicateValueError(failure(m_conn, result, table).message());
    throw failure(m_conn, result, table);
}

void Connection::runScript(const QString &sql, const QString &table)
{
    makeUsable(table);
    const Result result(PQexec(m_conn, sql.toUtf8().constData()));
    if (!result.succeeded())
        throw failure(m_conn, result.get(), table);
}

void Connection::sendAhead(const QString &sql, const Params &params, const void *owner)
{
    dropAhead();
    if (PQstatus(m_conn) != CONNECTION_OK)
        return; // the statement is run when its rows are wanted, and its failure raised then
    const std::vector<const char *> values = params.values();
    if (PQsendQueryParams(m_conn, sql.toUtf8().constData(), params.count(), params.types(), values.data(),
                          params.lengths(), params.formats(), 1))
        m_aheadOwner = owner;
}

Result Connection::takeAhead(const QString &table)
{
    m_aheadOwner = nullptr;
    Result result(PQgetResult(m_conn));
    while (PGresult *more = PQgetResult(m_conn))
        PQclear(more);
    if (!result.succeeded())
        throw failure(m_conn, result.get(), table);
    return result;
}

void Connection::dropAhead()
{
    if (!m_aheadOwner)
        return;
    m_aheadOwner = nullptr;
    while (PGresult *result = PQgetResult(m_conn))
        PQclear(result);
}

QString Connection::quoted(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *escaped = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw PlatformError(QStringLiteral("数据表名称无效：%1").arg(name));
    const QString result = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return result;
}

// ---- Transaction ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection &db, const QString &table) : m_db(db), m_table(table), m_joined(db.m_inTransaction)
{
    if (m_joined)
        return;
    db.run("BEGIN", table);
    db.m_inTransaction = true;
}

Transaction::~Transaction()
{
    if (m_done || m_joined)
        return;
    m_db.m_inTransaction = false;
    m_db.dropAhead();
    if (PQstatus(m_db.m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_db.m_conn, "ROLLBACK"));
}

void Transaction::commit()
{
    if (m_joined) {
        m_done = true;
        return;
    }
    m_db.run("COMMIT", m_table);
    m_db.m_inTransaction = false;
    m_done = true;
}

} // namespace platform::server
