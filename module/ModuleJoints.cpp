/*
 * Links three objects that startModule creates and stopModule deletes, in two steps: data module
 * and session first, then the screen.
 */
#include "module/ModuleJoints.h"

#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/session/ClerkSession.h"
#include "screen/FrmNmDmovs.h"
#include "screen/GridColumns.h"

void joinDataToSession(TDtmNmDmovs& data, session::ClerkSession& session)
{
    data.joinConnection(session.connection(), session.companies());
    session.setCompanyCatalog(data.LookupCatalog());
    session.setReport(data.frxRptNmDmovs);
    session.setExportColumns(movementGridColumns());
    session.setMovementSummary({QStringLiteral("COD_EMPL"), QStringLiteral("FEC_PROC"), QStringLiteral("COD_CONC"),
                                QStringLiteral("VAL_TRAN")});
}

void joinScreenToData(TFrmNmDmovs& screen, TDtmNmDmovs& data)
{
    data.joinScreen(&screen);
    QObject::connect(&data, &TDtmNmDmovs::movementTypeShown, &screen, &TFrmNmDmovs::Refrescar);
    // stopModule deletes the screen before the data module, which would otherwise keep a dangling
    // pointer. With data as context, the lambda cannot run after data is gone.
    QObject::connect(&screen, &QObject::destroyed, &data, [&data] { data.joinScreen(nullptr); });
}
