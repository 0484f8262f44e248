// Export files are written aside and renamed into place only when complete.
#include "platform/report/ExportFile.h"

#include "platform/report/ReportError.h"
#include "platform/rtl/ProtectedFiles.h"

#include <QSaveFile>

namespace report {
namespace {

[[noreturn]] void fail(const QSaveFile& file)
{
    throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

void refuseProtectedFile(const QString& path)
{
    if (rtl::isProtectedFile(path))
        throw ReportError(rtl::protectedFileRefusal(path));
}

void openForWriting(QSaveFile& file)
{
    refuseProtectedFile(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        fail(file);
}

void writeAll(QSaveFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        fail(file);
}

void commitFile(QSaveFile& file)
{
    if (!file.commit())
        fail(file);
}

} // namespace report
