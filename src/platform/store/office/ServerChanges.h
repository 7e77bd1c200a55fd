#pragma once
// What the workstations change on the office database, told as it happens: a connection of its own LISTENs to the
// notifications the tables' triggers send, and the event loop wakes when its socket has something to read (no
// polling). A lost connection is made anew every few seconds, without ever waiting for the server (the attempt
// runs on the event loop as the socket becomes ready); once it is back, changesMissed() says that the views must
// read everything anew, for the notifications in between are lost.
#include <QObject>
#include <QString>
#include <QTimer>

struct pg_conn;
class QSocketNotifier;

namespace platform {

class ServerChanges : public QObject {
    Q_OBJECT
public:
    // Listens on the database that the libpq connection string names. Raises PlatformError when it cannot reach it.
    explicit ServerChanges(const QString &conninfo, QObject *parent = nullptr);
    ~ServerChanges() override;
    ServerChanges(const ServerChanges &) = delete;
    ServerChanges &operator=(const ServerChanges &) = delete;

    bool listening() const { return m_conn != nullptr && !m_connecting; }
    // How many attempts to connect anew have failed since the connection was lost.
    int failedAttempts() const { return m_failedAttempts; }

signals:
    // A row of the server table `table` was added, changed or deleted ("insert", "update", "delete"), or the table
    // was cleared ("truncate", id 0), by any workstation, this one included.
    void changed(const QString &table, const QString &operation, qint64 id);
    void changesMissed();

private:
    void listen(); // raises PlatformError
    bool startListening();
    void drop();
    void readNotifications();
    void tryAgain();
    void continueConnecting();
    void watchSocket(int type); // a QSocketNotifier::Type
    void retireNotifier();
    void giveUpAttempt();

    QString m_conninfo;
    pg_conn *m_conn = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    bool m_connecting = false;
    int m_failedAttempts = 0;
    QTimer m_attemptLimit; // an attempt the server does not answer is given up
};

} // namespace platform
