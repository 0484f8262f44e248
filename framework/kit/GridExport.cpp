// Choosing the grid's export format by the file's suffix; the file is
// opened, refused and committed as the report's exports are.

#include "framework/kit/GridExport.h"

#include "platform/report/ExportFile.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kit {

bool exportGrid(const QTableView& grid, const QString& path, const GridProgress& progress)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto writer = suffix == QStringLiteral("csv") ? &writeCsv : suffix == QStringLiteral("xlsx") ? &writeXlsx : nullptr;
    if (!writer)
        throw rtl::Exception(QStringLiteral("Formato de exportación no reconocido: %1 (se admiten CSV y XLSX)").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw rtl::Exception(QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString()));
    if (!writer(grid, file, progress))
        return false;   // the unfinished file is discarded
    if (!file.commit())
        throw rtl::Exception(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace kit
