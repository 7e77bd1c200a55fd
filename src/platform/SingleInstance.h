#pragma once
// The single-instance guard: one named marker per user. Creating it and learning whether it already existed is
// one atomic step (an exclusive lock on a file in the user's runtime folder), and the operating system releases
// it when the process ends, however it ends.
#include <QString>

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the marker; false when another running process holds it.
    bool acquire();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace platform
