#include "module/ModuleLifecycle.h"

#include "capture/Captura.h"
#include "data/DtmNmDmovs.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "module/ParameterParser.h"
#include "module/ServerIdentity.h"
#include "platform/rtl/Conversions.h"
#include "screen/FrmNmDmovs.h"


TDtmNmDmovs* DtmNmDmovs = nullptr;
TFrmNmDmovs* FrmNmDmovs = nullptr;

namespace {

TFrmNmDmovs* sizingScreen = nullptr;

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

// The company selector's first choice, once the shared query module that
// the switch reloads the catalog through exists.
void runFirstCompanyChange()
{
    FrmNmDmovs->runCompanyChange();
}

} // namespace

HWND startModule(const StartArguments& arguments)
{
    gHandleTareas = arguments.taskWindow;
    Application->setHandle(gHandleTareas);

    gStParSrv = arguments.server;
    gStParUsu = arguments.user;
    gStParPas = arguments.password;
    gStParEmp = arguments.company;
    gStParHpv = arguments.parameters;
    gStAliasCnx = arguments.alias;

    if (!rtl::isBlank(gStParHpv))
        SepararParametros(gStParHpv);

    gStProtocolo = arguments.protocol;

    gStServerGUID = QString::fromUtf16(serveridentity::kDcomGuid);
    gStServerName = QString::fromUtf16(serveridentity::kDcomName);
    gStServerGUIDNet = QString::fromUtf16(serveridentity::kNetGuid);
    gStServerNameNet = QString::fromUtf16(serveridentity::kNetName);
    gStPublicKeyToken = QString::fromUtf16(serveridentity::kPublicKeyToken);

    storeVersionAndDate(arguments.versionAndDate);

    Application->CreateForm(DtmNmDmovs);
    Application->CreateForm(FrmNmDmovs);
    Application->CreateForm(DtmGnLibre);
    Application->CreateForm(Captura);
    runFirstCompanyChange();

    sizingScreen = FrmNmDmovs;
    return HWND(FrmNmDmovs->winId());
}

void stopModule()
{
    freeObject(DtmGnLibre);
    if (FrmNmDmovs) {
        FrmNmDmovs->close();
        freeObject(FrmNmDmovs);
        sizingScreen = nullptr;
    }
    freeObject(Captura);
    freeObject(DtmNmDmovs);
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
