/*
 * Judges a ServerLink and puts it into words for the operator. local() tells whether the link
 * stays on this machine. LinkSecurityText and LinkDescription describe the link, and LinkWarning
 * uses local() and verified() to decide whether the operator must be warned before the connection
 * is used.
 */
#include "platform/store/server/ServerLink.h"

#include <QRegularExpression>

namespace platform {
namespace {

bool loopback(const QString &address)
{
    // Matches a dotted 127.x.y.z with one to three digits per part; the only IPv6 form accepted is
    // the exact text "::1".
    static const QRegularExpression ipv4("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$");
    return ipv4.match(address).hasMatch() || address == QLatin1String("::1");
}

} // namespace

bool ServerLink::local() const
{
    if (socket)
        return true;
    const bool namedLocal = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || loopback(host);
    return namedLocal && (address.isEmpty() || loopback(address));
}

QString LinkSecurityText(const ServerLink &link)
{
    if (link.socket)
        return QStringLiteral("本机连接（Unix 套接字，不经过网络）");
    if (!link.encrypted)
        return QStringLiteral("没有加密");
    const QString tls =
        link.protocol.isEmpty() ? QStringLiteral("已加密") : QStringLiteral("已加密（%1）").arg(link.protocol);
    // verified() is asked first. verify-ca means the certificate was checked but not the name, and
    // every other mode gets the unverified text.
    if (link.verified())
        return tls + QStringLiteral("，服务器已验证");
    if (link.sslMode == QLatin1String("verify-ca"))
        return tls + QStringLiteral("，服务器的证书已验证，但没有核对服务器的名称");
    return tls + QStringLiteral("，但没有验证服务器（sslmode 不是 verify-full）");
}

QString LinkDescription(const ServerLink &link)
{
    QStringList lines;
    lines << QStringLiteral("主机：%1").arg(link.host.isEmpty() ? QStringLiteral("本机") : link.host);
    if (!link.address.isEmpty() && link.address != link.host)
        lines.last() += QStringLiteral("（%1）").arg(link.address);
    lines << QStringLiteral("端口：%1").arg(link.port) << QStringLiteral("数据库名：%1").arg(link.database)
          << QStringLiteral("用户：%1").arg(link.user) << QStringLiteral("连接：%1").arg(LinkSecurityText(link));
    return lines.join(QLatin1Char('\n'));
}

QString LinkWarning(const ServerLink &link, const QString &serverName)
{
    // Empty text means there is nothing to warn about: local links and verified links pass
    // silently.
    if (link.local() || link.verified())
        return {};
    const QString what =
        link.encrypted ? QStringLiteral("与办公室数据库（%1）的连接虽已加密，但没有验证服务器：别的机器可能冒充服务器，"
                                        "看到并改动客户资料和密码。")
                       : QStringLiteral("与办公室数据库（%1）的连接没有加密：客户资料和密码以明文在网络上传送，"
                                        "别人可能看到或冒充服务器。");
    return what.arg(serverName) +
           QStringLiteral("\n\n请管理员按 README 为服务器启用 TLS，并在连接设置中使用 sslmode=verify-full 和办公室的 "
                          "CA 证书。\n\n按“确定”仍然使用这个连接，按“取消”结束程序。");
}

} // namespace platform
