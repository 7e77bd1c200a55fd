/*
 * Carries out the checks and the owner's setup over server::Connection and the schema helpers.
 * Each entry point opens its own connection and turns any PlatformError into a returned state or
 * message, so no exception reaches the caller. ConninfoWords parses a connection string with libpq
 * once, and HoldsPassword and ServerDisplayName read only that map. SetUpServerDatabase connects
 * twice: first as the string's own role to learn the workstations' role, then as the owner.
 */
#include "platform/store/server/ServerCheck.h"

#include "platform/store/server/ServerConnection.h"
#include "platform/store/server/ServerSchema.h"

#include <libpq-fe.h>

#include <map>

namespace platform {

namespace {

// The words of a connection string that have a value; empty when libpq cannot read it.
std::map<QByteArray, QString> ConninfoWords(const QString &conninfo)
{
    std::map<QByteArray, QString> words;
    // A null errmsg pointer is passed, so an unreadable string only shows as a null result, which
    // gives the empty map.
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!options)
        return words;
    // The option array ends at the entry whose keyword is null. Only non-empty values are kept, so
    // a bare "password=" does not count as carrying a password.
    for (PQconninfoOption *option = options; option->keyword; ++option)
        if (option->val && *option->val)
            words[option->keyword] = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return words;
}

ServerDatabaseCheck Unusable(const QString &problem)
{
    return {ServerDatabaseCheck::State::Unusable, problem};
}

} // namespace

ServerDatabaseCheck CheckServerDatabase(const QString &conninfo)
{
    try {
        server::Connection db(conninfo);
        const server::SchemaState schema = server::ReadSchemaState(db);
        // The version is read only from a schema that is present and readable; otherwise OwnerTask
        // is given 0.
        const int version = schema.present && schema.mayRead ? server::SchemaVersion(db) : 0;
        ServerDatabaseCheck check;
        check.problem = server::OwnerTask(schema, version);
        // A non-empty OwnerTask message wins over presence, so existing tables can still give
        // NeedsOwner.
        check.state = !check.problem.isEmpty() ? ServerDatabaseCheck::State::NeedsOwner
                      : schema.present         ? ServerDatabaseCheck::State::Ready
                                               : ServerDatabaseCheck::State::Empty;
        check.link = db.link();
        check.user = schema.user;
        check.owner = schema.owner;
        check.userIsOwner = schema.ownsSchema;
        return check;
    } catch (const PlatformError &error) {
        return Unusable(error.message());
    }
}

QString SetUpServerDatabase(const QString &conninfo, const QString &owner, const QString &password,
                            const std::vector<ServerTableSpec> &tables)
{
    try {
        // This temporary connection closes at the end of the statement, before the owner's
        // connection opens.
        const QString workstation = server::Connection(conninfo).run("SELECT current_user::text", {}).text(0, 0);
        server::Connection db(conninfo, {owner, password});
        const server::SchemaState schema = server::ReadSchemaState(db);
        // Stops before EnsureSchema when the typed role does not own the schema; the message names
        // both roles.
        if (!schema.ownsSchema)
            return QStringLiteral("%1 不是办公室数据库的所有者（所有者是 %2），不能建立或升级数据表")
                .arg(schema.user, schema.owner);
        server::EnsureSchema(db);
        for (const ServerTableSpec &table : tables) {
            // Existing tables are left as they are; the indexes are asked for on every table each
            // time.
            if (!server::TableExists(db, table.name))
                server::CreateTable(db, table.name, table.fields);
            for (int field : table.indexedFields)
                server::MakeIndex(db, table.name, field);
            for (const auto &[field, key] : table.uniqueFields)
                server::MakeUniqueIndex(db, table.name, field, key); // keys shared already are told by the windows
        }
        // Skipped when the workstations log in as the owner itself.
        if (workstation != schema.user)
            server::GrantWorkstationRole(db, workstation);
        return {};
    } catch (const PlatformError &error) {
        return error.message();
    }
}

bool HoldsPassword(const QString &conninfo)
{
    return ConninfoWords(conninfo).count("password") > 0;
}

QString ServerDisplayName(const QString &conninfo)
{
    std::map<QByteArray, QString> words = ConninfoWords(conninfo);
    if (words.empty())
        return conninfo.trimmed();
    // A service name wins; host falls back to hostaddr, and no host at all reads as the local
    // machine. For example, "host=srv dbname=office" gives "srv/office".
    if (!words["service"].isEmpty())
        return words["service"];
    const QString host = words["host"].isEmpty() ? words["hostaddr"] : words["host"];
    const QString place = host.isEmpty() ? QStringLiteral("本机") : host;
    return words["dbname"].isEmpty() ? place : place + "/" + words["dbname"];
}

} // namespace platform
