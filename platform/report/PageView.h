#pragma once
// The preview's drawing of one prepared page at a zoom, with the item that a
// search found marked.

#include "platform/report/PageModel.h"

#include <QWidget>

namespace report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const Page* page, QRectF markedMm = {});
    void setZoom(qreal zoom);
    qreal zoom() const { return zoom_; }
    // Screen dots per millimetre at zoom 1.0.
    qreal baseDotsPerMm() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Page* page_ = nullptr;
    QRectF markedMm_;
    qreal zoom_ = 1.0;
};

} // namespace report
