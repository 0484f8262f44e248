#include "screen/FrmNmDmovs.h"

#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/FrameworkGlobals.h"

TFrmNmDmovs::TFrmNmDmovs(QWidget* parent) : TfrmFormaMaestro(parent)
{
    setObjectName(QStringLiteral("FrmNmDmovs"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE REC. HUMANOS - Nómina - Movimiento Detallado Contable Interfaz Orvan"));
    DCOMCnction->ServerGUID = QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}");
    DCOMCnction->ServerName = QStringLiteral("ZNmDmovs.ZNmDmovsDmr");
}

TFrmNmDmovs::~TFrmNmDmovs() = default;

void TFrmNmDmovs::FormCreate(QObject* Sender)
{
    setNombProg(QStringLiteral("ZNmDmovs"));
    TfrmFormaMaestro::FormCreate(Sender);
}

QString TFrmNmDmovs::CodiUsua()
{
    return gStCodiUsua;
}
