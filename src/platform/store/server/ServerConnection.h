#pragma once
// The record store's connection to the office database through libpq: statements whose values all travel as
// parameters (never in the SQL text), results read in binary, transactions that roll back unless committed, and
// every failure raised as a PlatformError that says its cause in Chinese.
#include "platform/store/server/ServerLink.h"
#include "platform/system/PlatformError.h"

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <vector>

namespace platform::server {

// The parameters $1, $2, ... of one statement, in the order added, each with its type: numbers and texts as text
// (UTF-8), bytes as they are (binary), so that quotes, backslashes and any byte arrive unchanged.
class Params {
public:
    Params &operator<<(qint64 number);
    Params &operator<<(const QString &text);
    Params &operator<<(const QByteArray &bytes);
    Params &operator<<(const std::vector<qint64> &numbers); // a bigint[]

    int count() const { return int(m_values.size()); }
    const Oid *types() const { return m_types.data(); }
    const int *lengths() const { return m_lengths.data(); }
    const int *formats() const { return m_formats.data(); }
    std::vector<const char *> values() const;

private:
    void add(QByteArray value, Oid type, int format);
    std::vector<QByteArray> m_values;
    std::vector<Oid> m_types;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// The rows a statement answered, in binary: bigint, integer and boolean columns read as numbers, text columns as
// texts, bytea columns as bytes.
class Result {
public:
    explicit Result(PGresult *result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(Result &&other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;

    const PGresult *get() const { return m_result; }
    bool succeeded() const;
    int rows() const { return PQntuples(m_result); }
    int changedRows() const; // of an INSERT, UPDATE or DELETE without RETURNING
    bool isNull(int row, int col) const { return PQgetisnull(m_result, row, col); }
    qint64 integer(int row, int col) const;
    QString text(int row, int col) const;
    QByteArray bytes(int row, int col) const;
    std::vector<qint64> integers(int row, int col) const; // a bigint[] without NULLs; empty for NULL

private:
    PGresult *m_result;
};

// Another role than the connection string names, with its password: the owner of the schema, whose password is
// typed when the schema is made or upgraded and kept nowhere.
struct Credentials {
    QString user;
    QString password;
};

class Connection {
public:
    // Connects with the libpq connection string (key=value words or "service=name"; host, user and password come
    // from it, from libpq's service and password files or from its environment). Times out when the server does
    // not answer, and keeps statements from waiting for ever on a lock.
    explicit Connection(const QString &conninfo);
    // The same server and database as another role.
    Connection(const QString &conninfo, const Credentials &as);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &conninfo() const { return m_conninfo; }
    // Where the connection leads and how the link is protected.
    ServerLink link() const;
    // Runs one statement; a failure names `table` (a server table, or empty). A connection that was lost is made
    // anew first, unless a transaction was open on it: that one is gone, and the error says so.
    Result run(const QString &sql, const Params &params, const QString &table);
    Result run(const QString &sql, const QString &table) { return run(sql, Params(), table); }
    // A statement sent ahead, whose rows are taken later (the next block of a walk, made by the server while the
    // workstation reads the block before it): at most one, kept for its owner. Any other statement drops it.
    void sendAhead(const QString &sql, const Params &params, const void *owner);
    bool hasAhead(const void *owner) const { return m_aheadOwner == owner && owner; }
    Result takeAhead(const QString &table);
    void dropAhead(const void *owner)
    {
        if (hasAhead(owner))
            dropAhead();
    }
    // Runs statements that take no values: the making of the schema and of tables.
    void runScript(const QString &sql, const QString &table);
    // The name quoted as an SQL identifier.
    QString quoted(const QString &name) const;

private:
    friend class Transaction;
    void connect(const Credentials &as);
    void setUpSession();
    void makeUsable(const QString &table);
    [[noreturn]] void raiseFailure(const PGresult *result, const QString &table); // DuplicateValueError or not
    void dropAhead();
    QString m_conninfo;
    PGconn *m_conn = nullptr;
    bool m_inTransaction = false;
    const void *m_aheadOwner = nullptr;
};

// BEGIN when made, ROLLBACK when it goes uncommitted (also when a statement of it raised). Made while another one is
// open on the connection, it joins that one: its writes land or go with the outer transaction's.
class Transaction {
public:
    Transaction(Connection &db, const QString &table);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_db;
    QString m_table;
    bool m_joined;
    bool m_done = false;
};

} // namespace platform::server
