// zelvar-render-icon: writes the module's icon, as the program draws it, into
// a hicolor icon tree at the desktop's usual sizes. Run by the build.
//   zelvar-render-icon FOLDER NAME   ->  FOLDER/16x16/apps/NAME.png, ...

#include "screen/ModuleIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("Uso: zelvar-render-icon CARPETA NOMBRE\n", stderr);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = root.filePath(folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[2]) + ".png");
        if (!root.mkpath(folder) || !moduleIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
