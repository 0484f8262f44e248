/*
 * Defines the process-wide globals and the two setters for those that own memory, which release
 * the old value on replacement.
 */
#include "framework/norma/FrameworkGlobals.h"

HWND gHandleTareas = 0;
QString gStProtocolo;
QString gStAliasCnx;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QStringList* gSlParams = nullptr;
QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;
QString gStVersionCliente;
QString gStFechaCliente;
BSTR gStNombProg = nullptr;
QString gStCodiUsua;
QString gStPassUsua;
QString gStCodiEmpr;
QString gStTipoUsuario;

void replaceParamList(QStringList* list)
{
    // Takes ownership of the new list; it must not be the one already held.
    delete gSlParams;
    gSlParams = list;
}

void setNombProg(const QString& name)
{
    assignBstr(&gStNombProg, name);
}
