// What every application server answers the same way unless it can do better.
#include "platform/dataset/ServerInterface.h"

#include "platform/dataset/DatabaseError.h"

namespace dataset {

void ServerInterface::getStoredRow(const QString& provider, const QVariant&, RowSink&)
{
    throw DatabaseError(QStringLiteral("El proveedor \"%1\" no puede leer el registro guardado").arg(provider));
}

} // namespace dataset
