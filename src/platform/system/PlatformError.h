#pragma once
// The platform's run-time error: a damaged or foreign table file, a field read as the wrong type, a table
// that is not open. Raised inside the platform and caught in one place (GuardedApplication), which shows
// the operator what failed and keeps the program running.
#include <QString>

#include <exception>

namespace platform {

class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace platform
