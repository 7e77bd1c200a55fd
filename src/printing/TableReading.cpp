/*
 * The destructor drops the kept position before closing, and closes only a table this object
 * opened.
 */
#include "printing/TableReading.h"

namespace printing {

TableReading::TableReading(const QString &path)
    : m_store(platform::RecordStore::instance()), m_path(path), m_wasOpen(m_store.IsOpen(path))
{
    m_store.OpenTable(path);
    m_kept.emplace(path);
}

TableReading::~TableReading()
{
    m_kept.reset();
    if (!m_wasOpen)
        m_store.CloseTable(m_path);
}

} // namespace printing
