#pragma once
// The company particulars that the printouts put in their headings: some from the snapshot the main window
// took when it opened, others read from the company file at the moment of printing.
#include <QString>

namespace printing {

struct CompanySnapshot {
    QString name;    // "gsmc"
    QString address; // "gsdz"
    QString phone1;  // "gsdh1"
    QString contact; // "lxr"
};

// A key of section "jbxx" of the company file "khda.ini", read now; empty when missing.
QString ReadCompanyKey(const char *key);

// A file of the data folder.
QString DataFile(const QString &name);

} // namespace printing
