#pragma once
// What a connection to the office database is: where it leads, and whether the link is encrypted and the server
// proven to be the office's own (TLS with sslmode=verify-full). The operator sees it in the status bar's tooltip and
// when a connection is tested, and is warned at start of a link that leaves this machine without that protection.
#include <QString>

namespace platform {

struct ServerLink {
    QString host;    // as the setting names it: a name, an address, or the folder of a Unix socket
    QString address; // the address connected to; empty over a Unix socket
    QString port;
    QString database;
    QString user;
    bool socket = false;    // a Unix socket: the link never leaves this machine
    bool encrypted = false; // TLS
    QString protocol;       // the TLS version, when encrypted
    QString sslMode;        // as in effect: disable, allow, prefer, require, verify-ca or verify-full

    // On this machine: over a Unix socket, or named "localhost" or a loopback address and connected to one. A name
    // that only resolves to this machine counts as another machine.
    bool local() const;
    // The server showed a certificate of the office's CA for the host name the setting gives.
    bool verified() const { return encrypted && sslMode == QLatin1String("verify-full"); }
};

// One line on the link's protection, such as "已加密（TLSv1.3），服务器已验证".
QString LinkSecurityText(const ServerLink &link);
// Host, port, database, user and the protection, one per line.
QString LinkDescription(const ServerLink &link);
// What the operator must be told before working over a link that leaves this machine unencrypted or to a server
// that was not verified; empty when the link is local or encrypted and verified.
QString LinkWarning(const ServerLink &link, const QString &serverName);

} // namespace platform
