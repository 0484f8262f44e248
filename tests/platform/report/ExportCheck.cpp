// Helpers of the export tests.
#include "ExportCheck.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace report::testing {

QStringList expectedTexts()
{
    return {QStringLiteral("Compañía Andina de Señales"), QStringLiteral("Identificación"),
            QStringLiteral("Crédito"), QStringLiteral("Muñoz Peña 1"), QStringLiteral("Página: 1 de 2"),
            QStringLiteral("Número de Registros de Detalle:"), QStringLiteral("ZelvaR: ZNmDmov"),
            QLocale().toString(1234567.891, 'f', 2)};
}

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace report::testing
