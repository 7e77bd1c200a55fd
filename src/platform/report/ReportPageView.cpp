/*
 * Shows a report's pages as images stacked down a scroll area on grey, each page one pitch below
 * the last. The zoom gives a dots-per-millimetre factor, and the page size, scroll ranges and
 * current page all follow from it. paintEvent draws only the pages in view, rendered by
 * RenderReportPage and kept in a small most-recently-used cache that is emptied whenever the page
 * size changes. Scrolling and resizing emit currentPageChanged when the page under the viewport's
 * middle changes.
 */
#include "platform/report/ReportPageView.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace platform {
namespace {

constexpr int kGap = 16; // pixels around and between pages
// At most this many rendered pages are kept; the one shown least recently is dropped first.
constexpr size_t kKeptPages = 8;

} // namespace

ReportPageView::ReportPageView(const ReportSheet &sheet, const ReportLayout &layout, QWidget *parent)
    : QAbstractScrollArea(parent), m_sheet(sheet), m_layout(layout), m_zoom(layout.options().previewZoom)
{
    viewport()->setAutoFillBackground(true);
    QPalette grey = viewport()->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(grey);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void ReportPageView::setZoom(int zoom)
{
    // The page is read before the zoom changes, so the view returns to the same page at the new
    // size; cached images are dropped because their size changes.
    const int page = currentPage();
    m_zoom = zoom;
    m_drawn.clear();
    updateScrollBars();
    showPage(page);
}

double ReportPageView::dotsPerMm() const
{
    const QSizeF paper = m_layout.paperSize();
    // The page-width and whole-page zooms fit the viewport less the gaps; the floor of 1 pixel
    // keeps a tiny viewport from giving a zero or negative width.
    const double width = std::max(1, viewport()->width() - 2 * kGap) / paper.width();
    const double whole = std::min(width, std::max(1, viewport()->height() - 2 * kGap) / paper.height());
    // Actual size uses the screen's logical DPI: 96 dpi gives 3.78 dots per mm, and 150 per cent
    // gives 5.67.
    const double actual = logicalDpiX() / 25.4;
    const double dots = m_zoom == PrintOptions::kZoomPageWidth   ? width
                        : m_zoom == PrintOptions::kZoomWholePage ? whole
                        : m_zoom > 0                             ? actual * m_zoom / 100
                                                                 : actual;
    // The clamp keeps any zoom between 0.5 and 30 dots per mm.
    return std::clamp(dots, 0.5, 30.0);
}

QSize ReportPageView::pageSize() const
{
    // Rounding to a whole dpi first makes this size match the rendered image: A4 at 96 dpi gives
    // 794 x 1123 pixels.
    const int dpi = std::max(1, qRound(dotsPerMm() * 25.4)); // as RenderReportPage rounds it
    return (m_layout.paperSize() * (dpi / 25.4)).toSize();
}

int ReportPageView::pitch() const
{
    return pageSize().height() + kGap;
}

int ReportPageView::currentPage() const
{
    // The page under the viewport's middle counts as current; the leading gap is taken off before
    // dividing by the pitch.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - kGap;
    return std::clamp(middle / pitch(), 0, m_layout.pageCount() - 1);
}

void ReportPageView::showPage(int page)
{
    verticalScrollBar()->setValue(std::clamp(page, 0, m_layout.pageCount() - 1) * pitch());
    viewport()->update();
}

void ReportPageView::updateScrollBars()
{
    const QSize page = pageSize();
    // qint64 avoids overflow with many pages; the range is then capped at INT_MAX for the scroll
    // bar.
    const qint64 height = qint64(m_layout.pageCount()) * pitch() + kGap;
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - viewport()->height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    reportCurrentPage();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only the page-width and whole-page zooms depend on the viewport size, so only they empty the
    // cache.
    if (m_zoom < 0)
        m_drawn.clear(); // the page size follows the window
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    reportCurrentPage();
}

const QImage &ReportPageView::pageImage(int page)
{
    auto kept = std::find_if(m_drawn.begin(), m_drawn.end(), [page](const auto &p) { return p.first == page; });
    if (kept != m_drawn.end()) {
        // A cached page moves to the front; a new one is rendered at the current scale, and the
        // oldest page past the limit is dropped.
        m_drawn.splice(m_drawn.begin(), m_drawn, kept);
    } else {
        m_drawn.emplace_front(page, RenderReportPage(m_sheet, m_layout, page, dotsPerMm()));
        if (m_drawn.size() > kKeptPages)
            m_drawn.pop_back();
    }
    return m_drawn.front().second;
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QSize page = pageSize();
    // A page narrower than the viewport is centred; a wider one starts at the gap and moves with
    // the horizontal scroll bar.
    const int left = std::max(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    const int last = std::min(m_layout.pageCount() - 1, (top + viewport()->height()) / pitch());
    // Only pages overlapping the viewport are drawn: from the one at the top edge down to the one
    // at the bottom edge.
    for (int i = std::max(0, (top - kGap) / pitch()); i <= last; ++i) {
        const QPoint at(left, kGap + i * pitch() - top);
        painter.fillRect(QRect(at + QPoint(3, 3), page), QColor(64, 64, 64)); // shadow
        painter.drawImage(at, pageImage(i));
    }
}

void ReportPageView::reportCurrentPage()
{
    // The signal goes out only when the page changes, not on every scroll step.
    if (currentPage() != m_lastReportedPage) {
        m_lastReportedPage = currentPage();
        emit currentPageChanged(m_lastReportedPage);
    }
}

} // namespace platform
