#pragma once
// The main window's main report: the customer list or the labels, prepared by the two preview commands of the
// print menu and printed, as the last preview left it, by its two print commands. A print command before any
// preview prepares its own printout first, as its preview would.
#include "platform/report/ReportPrinter.h"
#include "printing/CompanyDetails.h"

#include <functional>

namespace printing {

class MainReport {
public:
    void previewCustomerList(const CompanySnapshot &company); // "普打印预览"
    void previewLabels();                                     // "便签打印预览"
    // "普打印" and "签打印": ask with the print dialog, then print under the company name + "客户资料".
    void printList(const CompanySnapshot &company);
    void printLabels(const CompanySnapshot &company);

private:
    bool prepareCustomerList(const CompanySnapshot &company);
    bool prepareLabels();
    void print(const QString &companyName);
    // Loads the template into a new source and fills it; the report takes it only once it is complete, so a
    // template that fails or a fill stopped by a damaged table leaves the previous content. False then.
    bool prepare(const QString &templateName, const std::function<void(platform::ReportSource &)> &fill,
                 const platform::PrintOptions &options);

    platform::ReportSource m_source;
    platform::ReportGrid m_grid{m_source};
    bool m_prepared = false;
};

} // namespace printing
