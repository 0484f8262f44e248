// zelvar-host: loads CNmDmovs.odzl, starts it with the start arguments,
// embeds its screen and stops it when the window closes. Headless modes
// print the session, render a screenshot, write the movement report or
// export the movement grid, and exit.

#include "framework/kit/GridExport.h"
#include "framework/norma/ExceptionDisplay.h"
#include "host/DemoDatabase.h"
#include "host/HeadlessReport.h"
#include "host/HostOptions.h"
#include "host/HostStart.h"
#include "host/HostWindow.h"
#include "host/ModuleLoader.h"
#include "host/PngFile.h"
#include "host/RuntimeFolder.h"
#include "host/SessionReport.h"
#include "platform/appserver/LibpqEnvironment.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/report/ExportFile.h"
#include "platform/report/PageExporter.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/BuildVersion.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SpanishTexts.h"

#include <QApplication>
#include <QImageWriter>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <sys/prctl.h>

namespace {

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--print-session") || !std::strncmp(argv[i], "--screenshot", 12)
            || !std::strncmp(argv[i], "--report", 8) || !std::strncmp(argv[i], "--export", 8))
            return true;
    return false;
}

// --help and --version print and exit: no window, so no display either.
bool wantsOnlyText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (!std::strcmp(argv[i], option))
                return true;
    return false;
}

// The window is painted straight into the picture, laid out as shown but not
// shown: showing it would paint it once more, for nobody, before the grab.
// The file is written on a thread of its own, while the module stops, and
// put in place there; the answer is why it was not written, null when it was.
std::future<QString> takeScreenshot(HostWindow& window, std::unique_ptr<report::ExportFile> file)
{
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    return std::async(std::launch::async, [picture, file = std::move(file)] {
        const QByteArray format = screenshotFormat(file->path());
        const bool written = format == "PNG" ? writePngFile(picture, file->device())
                                             : QImageWriter(&file->device(), format).write(picture);
        if (!written)
            return file->writeFailure();
        file->commit();
        return QString();
    });
}

int run(QApplication& app, const HostOptions& options)
{
    // Opened first: a bad format or folder, or the database itself as the
    // destination, stops the host before the module runs.
    appserver::protectDatabaseFiles(options.server);
    const std::unique_ptr<report::PageExporter> reportFile
        = options.reportPath.isEmpty() ? nullptr : report::makeExporter(options.reportPath);
    const std::unique_ptr<kit::GridExportFile> exportFile
        = options.exportPath.isEmpty() ? nullptr : std::make_unique<kit::GridExportFile>(options.exportPath);
    std::unique_ptr<report::ExportFile> screenshotFile
        = options.screenshotPath.isEmpty() ? nullptr : std::make_unique<report::ExportFile>(options.screenshotPath);
    HostWindow window;
    ModuleLoader module(options.modulePath);
    QWidget* screen = startInWindow(window, module, options);
    if (!screen) {
        std::fputs("Ingreso cancelado.\n", stderr);
        return 1;
    }

    std::future<QString> screenshot;
    if (options.printSession) {
        std::fputs(sessionJson().constData(), stdout);
    } else if (!options.screenshotPath.isEmpty()) {
        screenshot = takeScreenshot(window, std::move(screenshotFile));
    } else if (options.writesFiles()) {
        requireCompany(options.company);
        if (reportFile)
            writeMovementReport(options.filter, *reportFile);
        if (exportFile)
            writeMovementGrid(options.filter, *exportFile);
    } else {
        window.show();
        app.exec();
    }
    module.stop();
    const QString screenshotFailure = screenshot.valid() ? screenshot.get() : QString();
    if (!screenshotFailure.isNull())
        throw rtl::Exception(QStringLiteral("No se pudo guardar la imagen en %1: %2").arg(options.screenshotPath, screenshotFailure));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // From its start the process may hold a password (ZELVAR_PASSWORD, then
    // the session's): it leaves no core file, and other processes of the same
    // user may neither trace it nor read its memory.
    ::prctl(PR_SET_DUMPABLE, 0);
    // The connection clears libpq's variables itself, on the thread that
    // opens it; cleared here first, before any thread could read the
    // environment meanwhile.
    appserver::clearLibpqEnvironment();
    const bool headless = wantsHeadless(argc, argv) || wantsOnlyText(argc, argv);
    if (!hasDisplay()) {
        if (!headless) {
            // The command as it was given: the installed program's name, or a checkout's path.
            std::fprintf(stderr,
                         "No hay pantalla disponible. Inicie el programa en una sesión gráfica o bajo Xvfb "
                         "(paquetes xvfb y xauth):\n"
                         "  xvfb-run -a -s '-screen 0 1280x800x24' %s\n"
                         "o use --screenshot ARCHIVO.png / --print-session sin ventana.\n",
                         argc > 0 ? argv[0] : "zelvar-host");
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Before Qt looks for it. Static, so that it is removed after the
    // application, and also when the command line ends the run through exit()
    // (the help, the version, a wrong option), which skips main's locals.
    static const RuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    // The desktop's names for the window: the class (WM_CLASS, StartupWMClass
    // of the desktop entry) and the desktop entry itself.
    QApplication::setApplicationName(QStringLiteral("zelvar-host"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELVAR_APP_ID));
    QApplication::setApplicationVersion(rtl::buildVersion());
    rtl::useSpanishFormatsByDefault();
    rtl::useSpanishTexts();
    HostOptions options = parseHostOptions(app.arguments());
    setExceptionDisplayHeadless(options.headless());

    try {
        useDemoDatabaseWithoutServer(options);
        return run(app, options);
    } catch (const std::exception& error) {
        showException(error);
        return 1;
    }
}
