// zrel_desk: a clerk at a desktop, for the file dialog check. Reads the
// password from its first input line, signs in, saves a tagged batch, opens
// the program's file dialog on the database's folder and lists it; on each
// further input line "guardar TAG" it saves another batch.
//   zrel_desk TARGET
#include "platform/dialogs/FileDialogs.h"
#include "platform/rtl/Exception.h"
#include "tests/reliability/ClerkSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTextStream>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void save(reliability::ClerkSession& session, const QString& tag)
{
    const auto movements = session.movements();
    reliability::postBatch(*movements, tag, 1, 1);
    movements->ApplyUpdates(0);
    say(QStringLiteral("guardado ") + tag);
}

// Shown in detail, so that every entry's icon and type are asked for, and
// kept open until the folder is listed and a while after.
void listFolder(QFileDialog& dialog, const QString& folder)
{
    dialogs::listWithoutReading(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    bool loaded = false;
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&loaded] { loaded = true; });
    dialog.setDirectory(folder);
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    clock.restart();
    while (clock.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("Uso: zrel_desk DESTINO\n", stderr);
        return 2;
    }
    const QString target = app.arguments().at(1);
    QTextStream in(stdin);
    try {
        reliability::ClerkSession session(target, in.readLine());
        save(session, QStringLiteral("ANTES"));
        QFileDialog dialog(nullptr, QStringLiteral("Exportar"));
        listFolder(dialog, QFileInfo(target).absolutePath());
        say(QStringLiteral("listado"));
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
            if (line.startsWith(QLatin1String("guardar ")))
                save(session, line.mid(8));
    } catch (const rtl::Exception& error) {
        say(QStringLiteral("error ") + error.message());
        return 1;
    }
    return 0;
}
