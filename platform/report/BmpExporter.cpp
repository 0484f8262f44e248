// Rendering pages into BMP images, kept in temporary files until committed.
#include "platform/report/BmpExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace report {
namespace {

QImage renderedPage(const Page& page, int dpi)
{
    const qreal dotsPerMm = dpi / 25.4;
    QImage image(qRound(page.sizeMm.width() * dotsPerMm), qRound(page.sizeMm.height() * dotsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderPage(painter, page, dotsPerMm);
    return image;
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, reason));
}

} // namespace

BmpExporter::BmpExporter(QString path, int dpi) : path_(std::move(path)), dpi_(dpi)
{
    if (!QFileInfo(QFileInfo(path_).absolutePath()).isDir())
        fail(path_, QStringLiteral("la carpeta no existe"));
    refuseProtectedFile(path_);
}

QString BmpExporter::pagePath(const QString& path, int pageNumber)
{
    if (pageNumber == 1)
        return path;
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(pageNumber).arg(info.suffix()));
}

void BmpExporter::addPage(const Page& page)
{
    auto file = std::make_unique<QTemporaryFile>(path_ + QStringLiteral(".XXXXXX"));
    if (!file->open())
        fail(path_, file->errorString());
    if (!renderedPage(page, dpi_).save(file.get(), "BMP") || !file->flush())
        fail(path_, file->errorString());
    file->close();
    pages_.push_back(std::move(file));
}

void BmpExporter::commit()
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        const QString target = pagePath(path_, int(i) + 1);
        refuseProtectedFile(target);
        QFile::remove(target);
        if (!pages_[i]->rename(target))
            fail(target, pages_[i]->errorString());
        pages_[i]->setAutoRemove(false);
    }
    pages_.clear();
}

} // namespace report
