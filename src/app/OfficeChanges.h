#pragma once
// In office mode, what other workstations change on the server reaches this workstation's views: the changes are
// gathered for a moment, so that a burst of them reloads the views once, and then handed on as the tables whose
// views must be read anew.
#include "platform/store/office/ServerChanges.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

struct ChangedTables {
    bool customers = false;
    bool regions = false;
    bool users = false;
    std::set<qint64> customerIds; // the customers added, changed or deleted, unless everything may have changed
    bool everything = false;      // a table was cleared, or notifications were lost while the server was away
};

class OfficeChanges : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<void(const ChangedTables &)>;
    // Watches the server of office mode; nullptr in single-workstation mode or when the server cannot be reached
    // (the views then keep what they show until they are read anew).
    static OfficeChanges *Watch(QObject *parent, Reload reload);

private:
    OfficeChanges(const QString &conninfo, QObject *parent, Reload reload);
    void note(const QString &table, qint64 id);
    void noteEverything();
    void deliver();

    platform::ServerChanges m_changes;
    QTimer m_gathering;
    ChangedTables m_pending;
    Reload m_reload;
};
