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
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!options)
        return words;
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

ServerDatabaseCheck CheckEmptyDatabase(server::Connection &db)
{
    if (db.run("SELECT has_schema_privilege(current_schema(), 'CREATE')", {}).integer(0, 0))
        return {ServerDatabaseCheck::State::Empty, {}};
    return Unusable(QStringLiteral("办公室数据库是空的，但这个用户没有在其中建立数据表的权限。请让数据库管理员把数据库"
                                   "的所有者设为这个用户"));
}

ServerDatabaseCheck CheckSchemaVersion(server::Connection &db)
{
    const server::Result stored = db.run("SELECT max(version) FROM tf_schema", {});
    const qint64 version = stored.isNull(0, 0) ? 0 : stored.integer(0, 0);
    if (version > server::kSchemaVersion)
        return Unusable(QStringLiteral("办公室数据库的版本比本程序新，请升级程序。\n（技术细节：数据库版本 %1，"
                                       "本程序版本 %2）")
                            .arg(version)
                            .arg(server::kSchemaVersion));
    if (version < 1)
        return Unusable(QStringLiteral("办公室数据库缺少版本记录，不是本程序建立的数据库，或者已损坏"));
    return {ServerDatabaseCheck::State::Ready, {}};
}

} // namespace

ServerDatabaseCheck CheckServerDatabase(const QString &conninfo)
{
    try {
        server::Connection db(conninfo);
        if (db.run("SELECT to_regclass('tf_schema')", {}).isNull(0, 0))
            return CheckEmptyDatabase(db);
        return CheckSchemaVersion(db);
    } catch (const PlatformError &error) {
        return Unusable(error.message());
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
    if (!words["service"].isEmpty())
        return words["service"];
    const QString host = words["host"].isEmpty() ? words["hostaddr"] : words["host"];
    const QString place = host.isEmpty() ? QStringLiteral("本机") : host;
    return words["dbname"].isEmpty() ? place : place + "/" + words["dbname"];
}

} // namespace platform
