#pragma once
// The print preview of a report: its pages as they will print, with page and zoom controls, "打印…" through
// the print dialog and "导出PDF…" writing the same pages into a PDF file.
#include "platform/report/PrintOptions.h"
#include "platform/report/ReportLayout.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolBar;

namespace platform {

class ReportPageView;
class ReportSheet;

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(const ReportSheet &sheet, const PrintOptions &options, const QString &documentName,
                        QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    void printReport();
    void exportPdf();

private:
    void createToolbar();
    void onViewCurrentPageChanged(int page);

    const ReportSheet &m_sheet;
    PrintOptions m_options;
    QString m_documentName;
    ReportLayout m_layout;
    QToolBar *m_toolbar;
    ReportPageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
};

} // namespace platform
