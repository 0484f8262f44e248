// Choosing the grid's export format by the file's suffix; the file is
// opened, refused and committed as the report's exports are.

#include "framework/kit/GridExport.h"

#include "platform/report/ExportFile.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kit {

GridExportFile::GridExportFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    writer_ = suffix == QStringLiteral("csv") ? &writeCsv : suffix == QStringLiteral("xlsx") ? &writeXlsx : nullptr;
    if (!writer_)
        throw rtl::Exception(QStringLiteral("Formato de exportación no reconocido: %1 (se admiten CSV y XLSX)").arg(path));
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly))
        throw rtl::Exception(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, file_->errorString()));
}

GridExportFile::~GridExportFile() = default;

bool GridExportFile::write(const QTableView& grid, const GridProgress& progress)
{
    if (!writer_(grid, *file_, progress)) {
        file_->cancelWriting();
        return false;
    }
    if (!file_->commit())
        throw rtl::Exception(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(file_->fileName(), file_->errorString()));
    return true;
}

bool exportGrid(const QTableView& grid, const QString& path, const GridProgress& progress)
{
    return GridExportFile(path).write(grid, progress);
}

} // namespace kit
