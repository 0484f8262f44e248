#include "module/ModuleLifecycle.h"

#include "capture/Captura.h"
#include "data/DtmNmDmovs.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "module/ModuleJoints.h"
#include "module/ParameterParser.h"
#include "module/ServerIdentity.h"
#include "platform/dataset/SpareBlocks.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"
#include "screen/FrmNmDmovs.h"

#include <memory>


TDtmNmDmovs* DtmNmDmovs = nullptr;
TFrmNmDmovs* FrmNmDmovs = nullptr;

namespace {

TFrmNmDmovs* sizingScreen = nullptr;
// The clerk's work in the started module; the screen shows it.
std::unique_ptr<session::ClerkSession> clerkSession;

void storeVersionAndDate(const QString& text)
{
    const qsizetype separator = text.indexOf(u';');
    gStVersionCliente = separator < 0 ? text : text.left(separator);
    gStFechaCliente = separator < 0 ? QString() : text.mid(separator + 1);
}

template <class T>
void freeObject(T*& reference)
{
    delete reference;
    reference = nullptr;
}

// The host's additional condition, once the parameter text is parsed.
QString hostCondition()
{
    if (rtl::isBlank(gStParHpv))
        return QString();
    SepararParametros(gStParHpv);
    return gStParHpv;
}

void refuseSecondStart()
{
    if (clerkSession || DtmNmDmovs || FrmNmDmovs || Captura)
        throw rtl::Exception(QStringLiteral("El módulo ya está iniciado: deténgalo antes de iniciarlo de nuevo"));
}

} // namespace

HWND startModule(const StartArguments& arguments)
{
    refuseSecondStart();
    gHandleTareas = arguments.taskWindow;
    Application->setHandle(gHandleTareas);

    gStParSrv = arguments.server;
    gStParUsu = arguments.user;
    gStParPas = arguments.password;
    gStParEmp = arguments.company;
    gStParHpv = arguments.parameters;
    gStAliasCnx = arguments.alias;

    const QString condition = hostCondition();

    gStProtocolo = arguments.protocol;

    gStServerGUID = QString::fromUtf16(serveridentity::kDcomGuid);
    gStServerName = QString::fromUtf16(serveridentity::kDcomName);
    gStServerGUIDNet = QString::fromUtf16(serveridentity::kNetGuid);
    gStServerNameNet = QString::fromUtf16(serveridentity::kNetName);
    gStPublicKeyToken = QString::fromUtf16(serveridentity::kPublicKeyToken);

    storeVersionAndDate(arguments.versionAndDate);

    clerkSession = std::make_unique<session::ClerkSession>();
    clerkSession->setHostCondition(condition);
    clerkSession->beginSignIn();
    Application->SetSession(clerkSession.get());
    Application->CreateForm(DtmNmDmovs);
    joinDataToSession(*DtmNmDmovs, *clerkSession);
    Application->CreateForm(FrmNmDmovs, *DtmNmDmovs, *clerkSession);
    joinScreenToData(*FrmNmDmovs, *DtmNmDmovs);
    Application->CreateForm(DtmGnLibre);
    // Owned by the host's task window, as every window of the module is.
    QWidget* taskWindow = Application->ownerWindow();
    Application->CreateForm(Captura, taskWindow);
    // The selector's first choice, once the shared query module that the
    // change reloads the catalog through exists.
    FrmNmDmovs->runCompanyChange();

    sizingScreen = FrmNmDmovs;
    return HWND(FrmNmDmovs->winId());
}

void stopModule()
{
    // The host asked before it stopped the module: stop asks nothing.
    if (clerkSession)
        clerkSession->discardPendingChanges();
    freeObject(DtmGnLibre);
    if (FrmNmDmovs) {
        FrmNmDmovs->close();
        freeObject(FrmNmDmovs);
        sizingScreen = nullptr;
    }
    freeObject(Captura);
    freeObject(DtmNmDmovs);
    Application->SetSession(nullptr);
    clerkSession.reset();
    // The host goes on without the module: what its results kept goes back to the system.
    dataset::spare::release();
}

void resizeModule(qint32 width, qint32 height)
{
    if (sizingScreen)
        sizingScreen->CambiarTamano(width, height);
}

void resizeModuleHeight(qint32 height)
{
    if (sizingScreen)
        sizingScreen->CambiarAltura(height);
}
