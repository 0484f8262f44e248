/*
 * Builds the JSON picture of the framework's global variables. The text globals come from a table
 * that pairs a name with an address, so the values are those at the time of the call; the globals
 * of other types and the server's address are set one by one afterwards.
 */
#include "host/SessionReport.h"

#include "framework/norma/FrameworkGlobals.h"
#include "platform/appserver/PgConnectOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct TextGlobal {
    const char* name;
    const QString* value;
    bool secret;
};

// Only addresses are stored, so the table does not depend on the strings being constructed first.
// A new global that holds a password needs true here to be masked.
const TextGlobal textGlobals[] = {
    {"gStProtocolo", &gStProtocolo, false},       {"gStAliasCnx", &gStAliasCnx, false},
    {"gStParSrv", &gStParSrv, false},             {"gStParUsu", &gStParUsu, false},
    {"gStParPas", &gStParPas, true},              {"gStParEmp", &gStParEmp, false},
    {"gStParHpv", &gStParHpv, false},             {"gStServerGUID", &gStServerGUID, false},
    {"gStServerName", &gStServerName, false},     {"gStServerGUIDNet", &gStServerGUIDNet, false},
    {"gStServerNameNet", &gStServerNameNet, false}, {"gStPublicKeyToken", &gStPublicKeyToken, false},
    {"gStVersionCliente", &gStVersionCliente, false}, {"gStFechaCliente", &gStFechaCliente, false},
    {"gStCodiUsua", &gStCodiUsua, false},         {"gStPassUsua", &gStPassUsua, true},
    {"gStCodiEmpr", &gStCodiEmpr, false},         {"gStTipoUsuario", &gStTipoUsuario, false},
};

} // namespace

QByteArray sessionJson()
{
    QJsonObject globals;
    for (const TextGlobal& global : textGlobals) {
        // An empty password stays empty in the output, which shows that none was set; any other
        // becomes three asterisks whatever its length.
        const bool masked = global.secret && !global.value->isEmpty();
        globals[QLatin1String(global.name)] = masked ? QStringLiteral("***") : *global.value;
    }
    // A password may also be written into the server's address.
    globals[QStringLiteral("gStParSrv")] = appserver::maskedTarget(gStParSrv);
    // Written as text because a JSON number read as a double is exact only up to 2^53.
    globals[QStringLiteral("gHandleTareas")] = QString::number(gHandleTareas);
    globals[QStringLiteral("gSlParams")] = gSlParams ? QJsonValue(QJsonArray::fromStringList(*gSlParams)) : QJsonValue();
    globals[QStringLiteral("gStNombProg")] = bstrToQString(gStNombProg);
    return QJsonDocument(globals).toJson(QJsonDocument::Indented);
}
