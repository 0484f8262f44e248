#include "host/SessionReport.h"

#include "framework/norma/FrameworkGlobals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonValue masked(const QString& secret)
{
    return secret.isEmpty() ? QJsonValue(QString()) : QJsonValue(QStringLiteral("***"));
}
}

QByteArray sessionJson()
{
    QJsonObject globals;
    globals[QStringLiteral("gHandleTareas")] = QString::number(gHandleTareas);
    globals[QStringLiteral("gStProtocolo")] = gStProtocolo;
    globals[QStringLiteral("gStAliasCnx")] = gStAliasCnx;
    globals[QStringLiteral("gStParSrv")] = gStParSrv;
    globals[QStringLiteral("gStParUsu")] = gStParUsu;
    globals[QStringLiteral("gStParPas")] = masked(gStParPas);
    globals[QStringLiteral("gStParEmp")] = gStParEmp;
    globals[QStringLiteral("gStParHpv")] = gStParHpv;
    globals[QStringLiteral("gSlParams")] = gSlParams ? QJsonValue(QJsonArray::fromStringList(*gSlParams)) : QJsonValue();
    globals[QStringLiteral("gStServerGUID")] = gStServerGUID;
    globals[QStringLiteral("gStServerName")] = gStServerName;
    globals[QStringLiteral("gStServerGUIDNet")] = gStServerGUIDNet;
    globals[QStringLiteral("gStServerNameNet")] = gStServerNameNet;
    globals[QStringLiteral("gStPublicKeyToken")] = gStPublicKeyToken;
    globals[QStringLiteral("gStVersionCliente")] = gStVersionCliente;
    globals[QStringLiteral("gStFechaCliente")] = gStFechaCliente;
    globals[QStringLiteral("gStNombProg")] = bstrToQString(gStNombProg);
    globals[QStringLiteral("gStCodiUsua")] = gStCodiUsua;
    globals[QStringLiteral("gStPassUsua")] = masked(gStPassUsua);
    globals[QStringLiteral("gStCodiEmpr")] = gStCodiEmpr;
    globals[QStringLiteral("gStTipoUsuario")] = gStTipoUsuario;
    return QJsonDocument(globals).toJson(QJsonDocument::Indented);
}
