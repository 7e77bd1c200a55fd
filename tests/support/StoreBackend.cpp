/*
 * Starts a cluster only when TALLYFERN_TEST_BACKEND is "server", and gives each placed path,
 * cleaned with QDir::cleanPath, a fresh server table name t1, t2 and so on, handing the store the
 * whole map each time.
 */
#include "support/StoreBackend.h"

#include <QDir>

StoreBackend::StoreBackend()
{
    if (qEnvironmentVariable("TALLYFERN_TEST_BACKEND") == "server")
        m_cluster = std::make_unique<PostgresCluster>();
}

void StoreBackend::place(platform::RecordStore &store, const QString &path)
{
    if (!onServer() || m_names.count(QDir::cleanPath(path)))
        return;
    m_names[QDir::cleanPath(path)] = QStringLiteral("t%1").arg(m_names.size() + 1);
    store.UseServerTables(m_cluster->conninfo(), m_names);
}

QString StoreBackend::serverName(const QString &path) const
{
    const auto name = m_names.find(QDir::cleanPath(path));
    return name == m_names.end() ? QString() : name->second;
}
