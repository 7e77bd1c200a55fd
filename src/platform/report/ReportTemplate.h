#pragma once
// Report templates (".grd"): a JSON text that fixes a sheet's layout, formats and fixed texts. The format is
// described in resources/templates/README.md. A file that is missing, unreadable, not such a template, of
// another version, or with a value out of range is refused as a whole.
#include <QString>

namespace platform {

class ReportSheet;

constexpr int kReportTemplateVersion = 1;

// Reads the template into a new sheet. On refusal returns false, leaves `sheet` as it was and says why in
// `problem` (for the person editing the template; the operator is shown a fixed message).
bool ReadReportTemplate(const QString &path, ReportSheet &sheet, QString *problem = nullptr);

} // namespace platform
