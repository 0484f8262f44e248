// Painting a page of the preview: white paper, the page's items, the mark.
#include "platform/report/PageView.h"

#include "platform/report/PageRenderer.h"

#include <QPainter>

namespace report {

PageView::PageView(QWidget* parent) : QWidget(parent) {}

qreal PageView::baseDotsPerMm() const
{
    return logicalDpiX() / 25.4;
}

// Keeps the pointer, not a copy: the page must live until another, or null, is set. With null the
// view keeps its size and paints plain white.
void PageView::setPage(const Page* page, QRectF markedMm)
{
    page_ = page;
    markedMm_ = markedMm;
    setZoom(zoom_);
}

void PageView::setZoom(qreal zoom)
{
    zoom_ = zoom;
    // At 96 dpi and zoom 1 a width of 210 mm gives 210 * 96 / 25.4 = 793.7, rounded to 794 pixels.
    if (page_)
        setFixedSize((page_->sizeMm * baseDotsPerMm() * zoom_).toSize());
    update();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!page_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal dotsPerMm = baseDotsPerMm() * zoom_;
    renderPage(painter, *page_, dotsPerMm);
    // The default rectangle is null and marks nothing. The fill is translucent and comes after the
    // page, so the text shows through.
    if (!markedMm_.isNull()) {
        const QRectF& m = markedMm_;
        painter.fillRect(QRectF(m.x() * dotsPerMm, m.y() * dotsPerMm, m.width() * dotsPerMm, m.height() * dotsPerMm),
                         QColor(255, 200, 0, 90));
    }
}

} // namespace report
