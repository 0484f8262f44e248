// Helpers of the export tests.
#include "ExportCheck.h"

#include <QLocale>

namespace report::testing {

// Lists labels, values and one amount an exported sample must contain; the amount goes through the
// default locale, so its separators follow the machine's settings.
QStringList expectedTexts()
{
    return {QStringLiteral("Compañía Andina de Señales"), QStringLiteral("Identificación"),
            QStringLiteral("Crédito"), QStringLiteral("Muñoz Peña 1"), QStringLiteral("Página: 1 de 2"),
            QStringLiteral("Número de Registros de Detalle:"), QStringLiteral("ZelvaR: ZNmDmov"),
            QLocale().toString(1234567.891, 'f', 2)};
}

} // namespace report::testing
