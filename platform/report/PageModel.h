#pragma once
// A prepared page: every object as a positioned item in millimetres from the
// page's top left corner, its text already evaluated. The preview, the
// printer and every export draw these and nothing else.

#include "platform/report/ReportDefinition.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <vector>

namespace report {

inline constexpr QChar pageNumberMark{0xE000};
inline constexpr QChar pageCountMark{0xE001};

struct PageItem {
    ObjectKind kind = ObjectKind::Text;
    BandKind band = BandKind::MasterData;
    QRectF rectMm;        // pictures: the fitted, centred rectangle
    QString text;
    // A text with [PAGE#] or [TOTALPAGES#]: the text with pageNumberMark and
    // pageCountMark in their places, for documents that write them as fields.
    QString fieldText;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    qreal lineWidthMm = 0;
    QImage image;
    // Texts are already made to fit the frame's width: a number shrunk, any
    // other text broken into lines apart by line feeds, each line drawn
    // linePitchMm below the one before, from the frame's top.
    qreal linePitchMm = 0;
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
    QMarginsF marginsMm;
    std::vector<PageItem> items;
    std::vector<PlacedBand> bands;
};

} // namespace report
