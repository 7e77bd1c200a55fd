/*
 * Shows a report's pages in a ReportPageView under a toolbar. Both work from one ReportLayout,
 * built when the dialog is made, from the sheet and the dialog's own copy of the options. Page
 * buttons and the page box move the view with showPage, and the view's currentPageChanged sets the
 * page box back under a signal blocker, so the two never feed each other. The zoom box sets the
 * view's zoom. Printing asks for a printer through the current print service and lays the report
 * out again on the chosen paper, while PDF export writes the layout already shown.
 */
#include "platform/report/ReportPreviewDialog.h"

#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPrinter.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform {
namespace {

QAction *addTool(QToolBar *bar, const QString &caption, std::function<void()> action)
{
    QAction *a = bar->addAction(caption);
    a->setObjectName(caption);
    // The toolbar is the connection's context, so the connection ends when the toolbar is
    // destroyed.
    QObject::connect(a, &QAction::triggered, bar, std::move(action));
    return a;
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const ReportSheet &sheet, const PrintOptions &options,
                                         const QString &documentName, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_options(options), m_documentName(documentName), m_layout(m_sheet, m_options)
{
    setWindowTitle(documentName.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + documentName);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    m_view = new ReportPageView(m_sheet, m_layout, this);
    m_view->setObjectName("pages");
    createToolbar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_view);
    connect(m_view, &ReportPageView::currentPageChanged, this, &ReportPreviewDialog::onViewCurrentPageChanged);
    // Sets the page box to 1 before the view has reported any page.
    onViewCurrentPageChanged(0);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::createToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addTool(m_toolbar, QStringLiteral("打印…"), [this] { printReport(); });
    addTool(m_toolbar, QStringLiteral("导出PDF…"), [this] { exportPdf(); });
    m_toolbar->addSeparator();
    addTool(m_toolbar, QStringLiteral("首页"), [this] { m_view->showPage(0); });
    addTool(m_toolbar, QStringLiteral("上一页"), [this] { m_view->showPage(m_view->currentPage() - 1); });

    m_pageBox = new QSpinBox(m_toolbar);
    m_pageBox->setObjectName("pageBox");
    // The range is at least 1, so a report with no pages still has a valid range.
    m_pageBox->setRange(1, std::max(1, m_layout.pageCount()));
    m_pageBox->setPrefix(QStringLiteral("第 "));
    m_pageBox->setSuffix(QStringLiteral(" 页"));
    // With keyboard tracking off, valueChanged fires on Enter or when the box loses focus, not on
    // every digit typed.
    m_pageBox->setKeyboardTracking(false);
    m_toolbar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" 共 %1 页 ").arg(m_layout.pageCount()), m_toolbar);
    m_pageCount->setObjectName("pageCount");
    m_toolbar->addWidget(m_pageCount);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        // Skips the scroll when the box only echoes the page already in the middle of the view.
        if (page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });

    addTool(m_toolbar, QStringLiteral("下一页"), [this] { m_view->showPage(m_view->currentPage() + 1); });
    addTool(m_toolbar, QStringLiteral("末页"), [this] { m_view->showPage(m_layout.pageCount() - 1); });
    m_toolbar->addSeparator();

    m_zoomBox = new QComboBox(m_toolbar);
    m_zoomBox->setObjectName("zoomBox");
    m_zoomBox->addItem(QStringLiteral("适合宽度"), PrintOptions::kZoomPageWidth);
    m_zoomBox->addItem(QStringLiteral("整页"), PrintOptions::kZoomWholePage);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    // A previewZoom of 0 means 100 per cent. A value not among the items is added, so that
    // findData finds it.
    const int zoom = m_options.previewZoom == 0 ? 100 : m_options.previewZoom;
    if (m_zoomBox->findData(zoom) < 0)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(zoom));
    // The zoom is set directly because the box's signal is connected only after the index is
    // chosen.
    m_view->setZoom(zoom);
    m_toolbar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this] { m_view->setZoom(m_zoomBox->currentData().toInt()); });
    m_toolbar->addSeparator();
    addTool(m_toolbar, QStringLiteral("关闭"), [this] { reject(); });
}

void ReportPreviewDialog::onViewCurrentPageChanged(int page)
{
    // Blocks valueChanged, so setting the box does not call showPage back.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(page + 1);
}

void ReportPreviewDialog::printReport()
{
    // A fresh printer each time. PrintSheet lays the report out on the paper chosen in the dialog,
    // which may differ from the preview's paper.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, m_sheet, m_options);
    if (!CurrentPrintService().choosePrinter(printer))
        return;
    if (!PrintSheet(printer, m_sheet, m_options, m_documentName))
        ShowMessage(QStringLiteral("打印没有完成：打印机无法使用。"), QStringLiteral("错误"), MbOk | MbError);
}

void ReportPreviewDialog::exportPdf()
{
    const QString path = ChooseFileToSave(QStringLiteral("导出PDF"), QStringLiteral("PDF文件(*.pdf)"), "pdf");
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return;
    if (!WriteReportPdf(path, m_documentName, m_sheet, m_layout))
        ShowMessage(QStringLiteral("PDF文件没有写成：%1").arg(path), QStringLiteral("错误"), MbOk | MbError);
}

} // namespace platform
