// The room a report's layout needs on a page, and the room a page gives it.
#include "platform/report/PageRoom.h"

#include <QLocale>
#include <algorithm>

namespace report {
namespace {

// Below what a printer or a reader can tell apart.
constexpr qreal toleranceMm = 0.05;

// Every band a page that holds a record prints; the summary may go on a
// page of its own.
bool printsOnEveryPage(BandKind kind)
{
    return kind == BandKind::PageHeader || kind == BandKind::ColumnHeader || kind == BandKind::MasterData
           || kind == BandKind::PageFooter;
}

QSizeF neededRoomMm(const ReportDefinition& definition)
{
    QSizeF needed(0, 0);
    for (const Band& band : definition.bands) {
        for (const ReportObject& object : band.objects)
            needed.setWidth(std::max(needed.width(), object.rectMm.right()));
        if (printsOnEveryPage(band.kind))
            needed.setHeight(needed.height() + band.heightMm);
    }
    return needed;
}

} // namespace

bool PageRoom::holds() const
{
    return neededMm.width() <= givenMm.width() + toleranceMm && neededMm.height() <= givenMm.height() + toleranceMm;
}

PageRoom pageRoom(const ReportDefinition& definition, const PageSettings& page)
{
    const QSizeF paper = page.orientedSizeMm();
    const QMarginsF& margins = page.marginsMm;
    return {neededRoomMm(definition), {paper.width() - margins.left(), paper.height() - margins.top() - margins.bottom()}};
}

QString pageRoomRefusal(const PageRoom& room)
{
    const QLocale locale;
    const auto mm = [&locale](qreal value) { return locale.toString(value, 'f', 1); };
    return QStringLiteral("El reporte no cabe en esa página: necesita %1 mm de ancho desde el margen izquierdo y %2 mm "
                          "de alto entre los márgenes superior e inferior, y el papel y los márgenes elegidos dejan "
                          "%3 × %4 mm. Elija un papel mayor, otra orientación o márgenes menores.")
        .arg(mm(room.neededMm.width()), mm(room.neededMm.height()), mm(room.givenMm.width()), mm(room.givenMm.height()));
}

} // namespace report
