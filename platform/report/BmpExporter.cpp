// Rendering pages into BMP images, each written to its unnamed file at once.
#include "platform/report/BmpExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unordered_map>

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

// The page with a palette of exactly its colours when it has at most 256,
// as it is otherwise.
QImage withPaletteWhenFew(const QImage& image)
{
    constexpr size_t kPalette = 256;
    std::unordered_map<QRgb, uchar> index;
    QList<QRgb> palette;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = line[x] | 0xff000000u;
            if (index.count(colour))
                continue;
            if (index.size() == kPalette)
                return image;
            index.emplace(colour, uchar(index.size()));
            palette << colour;
        }
    }
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            target[x] = index.at(line[x] | 0xff000000u);
    }
    return indexed;
}

// Every page holds its descriptor until the set is committed: a long set
// may need more than the soft limit allows.
void allowOpenFiles(size_t count)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < count + 64 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A file or a link, even a dangling one, at the name.
bool hasEntry(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

} // namespace

BmpExporter::BmpExporter(QString path, int dpi) : path_(std::move(path)), dpi_(dpi)
{
    if (!QFileInfo(QFileInfo(path_).absolutePath()).isDir())
        throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: la carpeta no existe").arg(path_));
    refuseProtectedFile(path_);
    refuseUnreplaceable(path_);
}

BmpExporter::~BmpExporter() = default;

QString BmpExporter::pagePath(const QString& path, int pageNumber)
{
    if (pageNumber == 1)
        return path;
    const QFileInfo info(path);
    // Six digits: the pages of any report the program makes sort in order.
    return info.dir().filePath(QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(pageNumber, 6, 10, QLatin1Char('0')).arg(info.suffix()));
}

void BmpExporter::addPage(const Page& page)
{
    allowOpenFiles(pages_.size() + 1);
    auto file = std::make_unique<ExportFile>(pagePath(path_, int(pages_.size()) + 1));
    if (!withPaletteWhenFew(renderedPage(page, dpi_)).save(&file->device(), "BMP"))
        throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(file->path(), file->writeFailure()));
    pages_.push_back(std::move(file));
}

// Every page is on disk and its name checked, and so are the pages of an
// earlier, longer set that this one does not replace, before any page is put
// in place: a page that may not be replaced leaves the old set whole. The
// pages then go into place one right after the other, and the stale ones
// are removed after the last.
void BmpExporter::commit()
{
    QStringList stale;
    for (int number = int(pages_.size()) + 1; hasEntry(pagePath(path_, number)); ++number)
        stale << pagePath(path_, number);
    for (const QString& page : std::as_const(stale)) {
        refuseProtectedFile(page);
        refuseUnreplaceable(page);
    }
    for (const std::unique_ptr<ExportFile>& page : pages_)
        page->prepare();
    for (const std::unique_ptr<ExportFile>& page : pages_)
        page->place();
    if (!pages_.empty())
        pages_.front()->syncFolder();
    pages_.clear();
    for (const QString& page : std::as_const(stale))
        if (!QFile::remove(page))
            throw ReportError(QStringLiteral("No se pudo borrar la página anterior %1").arg(page));
}

} // namespace report
