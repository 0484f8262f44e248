// zelvar-render-icon: writes the module's icon, as the program draws it, into
// a hicolor icon tree: PNG files at the desktop's usual sizes and a scalable
// SVG drawing. Run by the build.
//   zelvar-render-icon FOLDER NAME   ->  FOLDER/16x16/apps/NAME.png, ...,
//                                        FOLDER/scalable/apps/NAME.svg

#include "screen/ModuleIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

// Serves as both the SVG's size and its view box, so one unit of the painter is one unit of the
// drawing.
constexpr int kDrawingSide = 48;

bool writeSvg(const QString& file)
{
    QSvgGenerator drawing;
    drawing.setFileName(file);
    drawing.setSize(QSize(kDrawingSide, kDrawingSide));
    drawing.setViewBox(QRect(0, 0, kDrawingSide, kDrawingSide));
    drawing.setTitle(QStringLiteral("Movimiento Detallado Contable"));
    QPainter painter;
    if (!painter.begin(&drawing))
        return false;
    paintModuleIcon(painter, kDrawingSide);
    // The generator writes the document out when the painter ends, so the painter is ended here
    // explicitly and its result becomes the answer.
    return painter.end();
}

QString iconFile(const QDir& root, const QString& folder, const char* name, const char* suffix)
{
    return root.filePath(folder + QLatin1Char('/') + QString::fromLocal8Bit(name) + QLatin1String(suffix));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed; "offscreen" lets a build machine without a display run the tool.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted after the application object has taken Qt's own options out of argc and argv.
    if (argc != 3) {
        std::fputs("Uso: zelvar-render-icon CARPETA NOMBRE\n", stderr);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 marks take the same number: 16 gives "16x16/apps".
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = iconFile(root, folder, argv[2], ".png");
        // mkpath also succeeds for a folder that exists, so the tool can run again over the same
        // tree. The first failure ends the run and leaves the files already written.
        if (!root.mkpath(folder) || !moduleIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(file));
            return 1;
        }
    }
    const QString folder = QStringLiteral("scalable/apps");
    const QString file = iconFile(root, folder, argv[2], ".svg");
    if (!root.mkpath(folder) || !writeSvg(file)) {
        std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
