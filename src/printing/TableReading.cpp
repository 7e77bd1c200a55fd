#include "printing/TableReading.h"

namespace printing {

TableReading::TableReading(const QString &path)
    : m_store(platform::RecordStore::instance()), m_path(path), m_previousTable(m_store.CurrentTable()),
      m_wasOpen(m_store.IsOpen(path))
{
    m_store.OpenTable(path);
    m_store.SelectTable(path);
    m_pointer = m_store.RecordNumber();
}

TableReading::~TableReading()
{
    try {
        if (m_wasOpen) {
            m_store.SelectTable(m_path);
            m_store.GoTo(m_pointer);
        } else {
            m_store.CloseTable(m_path);
        }
        if (!m_previousTable.isEmpty() && m_store.IsOpen(m_previousTable))
            m_store.SelectTable(m_previousTable);
    } catch (const platform::PlatformError &) {
        // The table went bad while it was read; the error that stopped the reading is the one reported.
    }
}

} // namespace printing
