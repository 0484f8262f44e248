// Filtering the screen's movements and writing the module's report without a window.

#include "host/HeadlessReport.h"

#include "framework/kit/HostCondition.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/norma/Application.h"
#include "framework/norma/FormaMaestro.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Exception.h"

namespace {

const QString kDataModule = QStringLiteral("DtmNmDmovs");

report::Report& movementReport()
{
    for (QObject* component : Application->components())
        if (component->objectName() == kDataModule)
            if (auto* found = component->property("frxRptNmDmovs").value<report::Report*>())
                return *found;
    throw rtl::Exception(QStringLiteral("El módulo no ofrece el reporte de movimientos"));
}

// The same criteria a clerk enters in the filter bar: column names as the
// movement dataset knows them, values parsed as the column's type.
void filterMovements(TZSDBQbe& filter, const QString& criteria)
{
    if (criteria.trimmed().isEmpty())
        return;
    const QList<kit::QbeColumn> columns = filter.columns();
    const auto columnOf = [&columns](const QString& name) -> std::optional<kit::QbeColumn> {
        for (const kit::QbeColumn& column : columns)
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return column;
        return std::nullopt;
    };
    filter.SetCriterios(kit::parseHostCondition(criteria, columnOf));
    filter.Ejecutar();
}

} // namespace

void writeMovementReport(QWidget& screen, const QString& criteria, report::PageExporter& file)
{
    auto* form = qobject_cast<TfrmFormaMaestro*>(&screen);
    if (!form)
        throw rtl::Exception(QStringLiteral("La ventana del módulo no es una pantalla de mantenimiento"));
    report::Report& movements = movementReport();
    filterMovements(*form->DBQbe1, criteria);
    report::exportReport(movements, file);
}
