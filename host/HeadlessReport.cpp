// The host's headless outputs through the clerk's session of the module.

#include "host/HeadlessReport.h"

#include "framework/kit/GridExport.h"
#include "framework/norma/Application.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "platform/report/Report.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TerminalProgress.h"

#include <QScopeGuard>

namespace {

// Raises instead of returning null, so both writers can use the reference unchecked and fail
// before any output is begun.
session::ClerkSession& startedSession()
{
    session::ClerkSession* session = Application->Session();
    if (!session)
        throw rtl::Exception(QStringLiteral("No hay un módulo iniciado que ofrezca sus movimientos"));
    return *session;
}

} // namespace

void writeMovementReport(const QString& criteria, report::PageExporter& file)
{
    session::ClerkSession& session = startedSession();
    report::Report& movements = session.report();
    rtl::TerminalProgress terminal;
    movements.setPrepareProgress([&terminal](int recordsDone, int recordCount, int pageNumber) {
        terminal.show(QStringLiteral("Reporte: página %1, movimiento %2 de %3").arg(pageNumber).arg(recordsDone).arg(recordCount));
        return true;
    });
    // The callback refers to the local terminal, while the report outlives this call. The guard
    // removes the callback on a normal return and on an exception alike, and being declared after
    // terminal it runs before terminal is destroyed.
    const auto forget = qScopeGuard([&movements] { movements.setPrepareProgress({}); });
    session.writeReport(criteria, file);
}

void writeMovementGrid(const QString& criteria, kit::GridExportFile& file)
{
    session::ClerkSession& session = startedSession();
    rtl::TerminalProgress terminal;
    // The answer true lets the export go on; since this callback never cancels, the result of
    // writeExport is not looked at.
    session.writeExport(criteria, file, [&terminal](int rowsDone, int rowCount) {
        terminal.show(QStringLiteral("Exportación: fila %1 de %2").arg(rowsDone).arg(rowCount));
        return true;
    });
}

void requireCompany(const QString& company)
{
    // Codes are compared as text once trimmed: " 01 " matches "01", but "1" does not. A code of
    // blanks counts as none and passes.
    const QString wanted = rtl::trim(company);
    if (!wanted.isEmpty() && rtl::trim(gStCodiEmpr) != wanted)
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe o el usuario %2 no tiene acceso a ella")
                                 .arg(wanted, rtl::trim(gStCodiUsua)));
}
