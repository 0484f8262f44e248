#pragma once
// A prepared page: every object as a positioned item in millimetres from the
// page's top left corner, its text already evaluated. The preview, the
// printer and every export draw these and nothing else.

#include "platform/report/ReportDefinition.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

struct PageItem {
    ObjectKind kind = ObjectKind::Text;
    BandKind band = BandKind::MasterData;
    QRectF rectMm;        // pictures: the fitted, centred rectangle
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    qreal lineWidthMm = 0;
    QImage image;
};

// Where a band landed, for readers that care about the layout and not the ink.
struct PlacedBand {
    QString name;
    BandKind kind = BandKind::MasterData;
    qreal topMm = 0;
    qreal heightMm = 0;
};

struct Page {
    int number = 0;       // from 1
    QSizeF sizeMm;
    std::vector<PageItem> items;
    std::vector<PlacedBand> bands;
};

} // namespace report
