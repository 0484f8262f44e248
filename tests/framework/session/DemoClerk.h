#pragma once
// The demo clerk signed in on a test database as the module starts one: the
// start arguments in the framework globals, the data module joined to the
// session and the screen, and the shared free-query data module made.

#include "data/DtmNmDmovs.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "module/ModuleJoints.h"
#include "tests/platform/appserver/BackendTargets.h"

#include <QString>

// Screen: a stand-in that is the company view and asks the pending-changes question.
template <class Screen>
void signInDemoClerk(const QString& target, TDtmNmDmovs& data, Screen& screen, session::ClerkSession& clerk)
{
    gStProtocolo = QStringLiteral("DCOM");
    gStAliasCnx = QStringLiteral("ZELVAR");
    gStParSrv = target;
    gStParUsu = QStringLiteral("demo");
    gStParPas = servertest::kPassword;
    gStParEmp = QStringLiteral("3");
    joinDataToSession(data, clerk);
    data.joinScreen(&screen);
    clerk.bindMovements(*data.QryNmDmovs);
    clerk.setCompanyView(&screen);
    clerk.setPendingChangesQuestion(&screen);
    Application->CreateForm(DtmGnLibre);
    clerk.signIn();
}
