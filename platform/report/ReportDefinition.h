#pragma once
// A report layout in millimetres: the page, its bands in the order they are
// declared and the objects of each band, positioned from the band's top left
// corner. Written as a table of aggregates by the module that owns a report.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    qreal pointSize = 8;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec&) const = default;
};

enum class ObjectKind { Text, Line, Picture };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rectMm;            // from the band's top left corner
    QString text;             // literal text with [expressions]; one too long for its frame wraps and makes it taller
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString displayFormat;    // applied to numeric expression values, for example "%2.2n"
    qreal lineWidth = 1;      // lines, in the designer's pixels of 1/96 inch
    QString dataSet;          // pictures: the blob field [dataSet."dataField"]
    QString dataField;
};

enum class BandKind { PageHeader, ColumnHeader, MasterData, Summary, PageFooter };

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    qreal heightMm = 0;
    bool stretch = false;     // grows with its growing objects
    QString dataSet;          // master data: the source it prints one band per record of
    std::vector<ReportObject> objects;
    // Runs before each band's texts are read: once per band printed, and once
    // more in the counting pass when a text needs [TOTALPAGES#].
    std::function<void()> beforePrint;
};

struct PageSettings {
    QSizeF sizeMm{215.9, 279.4};   // portrait width and height
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};

    QSizeF orientedSizeMm() const { return landscape ? sizeMm.transposed() : sizeMm; }
};

struct ReportDefinition {
    QString name;
    PageSettings page;
    std::vector<Band> bands;   // at most one of each kind
};

} // namespace report
