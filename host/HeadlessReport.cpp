// Filtering the screen's movements and writing the module's report or the
// grid's export without a window.

#include "host/HeadlessReport.h"

#include "framework/kit/GridExport.h"
#include "framework/kit/HostCondition.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/norma/Application.h"
#include "framework/norma/FormaMaestro.h"
#include "framework/norma/FrameworkGlobals.h"
#include "host/TerminalProgress.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <QScopeGuard>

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

TfrmFormaMaestro& masterForm(QWidget& screen)
{
    auto* form = qobject_cast<TfrmFormaMaestro*>(&screen);
    if (!form)
        throw rtl::Exception(QStringLiteral("La ventana del módulo no es una pantalla de mantenimiento"));
    return *form;
}

} // namespace

void writeMovementReport(QWidget& screen, const QString& criteria, report::PageExporter& file)
{
    TfrmFormaMaestro& form = masterForm(screen);
    report::Report& movements = movementReport();
    filterMovements(*form.DBQbe1, criteria);
    TerminalProgress terminal;
    movements.setPrepareProgress([&terminal](int recordsDone, int recordCount, int pageNumber) {
        terminal.show(QStringLiteral("Reporte: página %1, movimiento %2 de %3").arg(pageNumber).arg(recordsDone).arg(recordCount));
        return true;
    });
    const auto forget = qScopeGuard([&movements] { movements.setPrepareProgress({}); });
    report::exportReport(movements, file);
}

void writeMovementGrid(QWidget& screen, const QString& criteria, kit::GridExportFile& file)
{
    TfrmFormaMaestro& form = masterForm(screen);
    filterMovements(*form.DBQbe1, criteria);
    TerminalProgress terminal;
    file.write(*form.DBGFrm, [&terminal](int rowsDone, int rowCount) {
        terminal.show(QStringLiteral("Exportación: fila %1 de %2").arg(rowsDone).arg(rowCount));
        return true;
    });
}

void requireCompany(const QString& company)
{
    const QString wanted = rtl::trim(company);
    if (!wanted.isEmpty() && rtl::trim(gStCodiEmpr) != wanted)
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe o el usuario %2 no tiene acceso a ella")
                                 .arg(wanted, rtl::trim(gStCodiUsua)));
}
