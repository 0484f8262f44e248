// Choosing the grid's export format by the file's suffix; the file is
// opened, refused and committed as the report's exports are.

#include "framework/kit/GridExport.h"

#include "framework/kit/GridExportTable.h"
#include "platform/report/ExportFile.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>

namespace kit {

// Picks a writer by the path's suffix, whatever its case, and runs it on an export file that is
// committed only once the writer has finished. An unknown suffix raises before that file is
// created. A cancelled write drops the file, so the object cannot write again.
GridExportFile::GridExportFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    using Writer = bool (*)(const GridExportTable&, QIODevice&, const GridProgress&, const GridDocument&);
    // Both writers are overloaded; the Writer type selects the versions that take a
    // GridExportTable.
    writer_ = suffix == QStringLiteral("csv")    ? Writer(&writeCsv)
        : suffix == QStringLiteral("xlsx") ? Writer(&writeXlsx)
                                           : nullptr;
    if (!writer_)
        throw rtl::Exception(QStringLiteral("Formato de exportación no reconocido: %1 (se admiten CSV y XLSX)").arg(path));
    file_ = std::make_unique<report::ExportFile>(path);
}

// Defined here because the unique_ptr needs ExportFile complete to delete it.
GridExportFile::~GridExportFile() = default;

bool GridExportFile::write(const GridExportTable& table, const GridProgress& progress, const GridDocument& document)
{
    // If the writer raises, commit is skipped as well.
    if (!writer_(table, file_->device(), progress, document)) {
        file_.reset();
        return false;
    }
    file_->commit();
    return true;
}

bool GridExportFile::write(const QTableView& grid, const GridProgress& progress, const GridDocument& document)
{
    return write(GridExportTable(grid), progress, document);
}

bool exportGrid(const QTableView& grid, const QString& path, const GridProgress& progress, const GridDocument& document)
{
    return GridExportFile(path).write(grid, progress, document);
}

} // namespace kit
