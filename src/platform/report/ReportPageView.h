#pragma once
// The pages of a report one below the other, as in a print preview. Only the pages in sight are drawn, each
// when it scrolls into view, and the few last drawn are kept: a report of thousands of pages costs no more
// to show than a short one.
#include <QAbstractScrollArea>
#include <QImage>

#include <list>
#include <utility>

namespace platform {

class ReportLayout;
class ReportSheet;

class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Zoom values as in PrintOptions::previewZoom: page width, whole page, or per cent of actual size.
    ReportPageView(const ReportSheet &sheet, const ReportLayout &layout, QWidget *parent = nullptr);

    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    int currentPage() const; // from 0: the page in the middle of the view
    void showPage(int page);

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double dotsPerMm() const;
    QSize pageSize() const;
    int pitch() const; // a page and the gap below it
    void updateScrollBars();
    void reportCurrentPage();
    const QImage &pageImage(int page);

    const ReportSheet &m_sheet;
    const ReportLayout &m_layout;
    int m_zoom;
    int m_lastReportedPage = -1;
    std::list<std::pair<int, QImage>> m_drawn; // most recently used first
};

} // namespace platform
