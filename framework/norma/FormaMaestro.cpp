#include "framework/norma/FormaMaestro.h"

#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

TfrmFormaMaestro::TfrmFormaMaestro(QWidget* parent)
    : QWidget(parent), DCOMCnction(new SDCOMConnection(this))
{
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));
}

TfrmFormaMaestro::~TfrmFormaMaestro() = default;

void TfrmFormaMaestro::FormCreate(QObject* /*Sender*/)
{
    const QString user = rtl::trim(gStParUsu);
    if (user.isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el usuario de la conexión"));
    DCOMCnction->Open(gStProtocolo, gStAliasCnx, gStParSrv, user, gStParPas);
    gStCodiUsua = user;
}

void TfrmFormaMaestro::CambiarTamano(int width, int height)
{
    resize(qMax(width, minimumWidth()), qMax(height, minimumHeight()));
}

void TfrmFormaMaestro::CambiarAltura(int height)
{
    CambiarTamano(this->width(), height);
}
