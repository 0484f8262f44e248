// What every application server answers the same way unless it can do better.
#include "platform/dataset/ServerInterface.h"

#include "platform/dataset/DatabaseError.h"

namespace dataset {

void ServerInterface::getStoredRow(const QString& provider, const QVariant&, RowSink&)
{
    throw DatabaseError(QStringLiteral("El proveedor \"%1\" no puede leer el registro guardado").arg(provider));
}

QString ServerInterface::caseFolded(const QString& expression) const
{
    return plainCaseFolded(expression);
}

QString plainCaseFolded(const QString& expression)
{
    return QStringLiteral("UPPER(%1)").arg(expression);
}

} // namespace dataset
