#pragma once
// The company particulars that the printouts put in their headings: some from the snapshot the main window
// took when it opened (this struct), others read from the company file (platform::CompanyInfo) at the moment
// of printing.
#include <QString>

namespace printing {

struct CompanySnapshot {
    QString name;    // "gsmc"
    QString address; // "gsdz"
    QString phone1;  // "gsdh1"
    QString contact; // "lxr"
};

// The snapshot of this run's main window (the shared company values).
CompanySnapshot MainWindowSnapshot();

// A file of the data folder.
QString DataFile(const QString &name);

} // namespace printing
