/*
 * Turns the command line into a HostOptions value, and ends the process with a message when the
 * options cannot work together. Parsing comes first, then the checks on combinations and on the
 * image suffix, and only then are the fields filled, so a caller that gets a result has options
 * that passed them. Nothing is opened or started here: paths, server and filter criteria are
 * handed on as text. No option takes a password; the help text names where it comes from.
 */
#include "host/HostOptions.h"

#include "host/ModulePath.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

// Looks only at what follows the last dot, in any letter case: "pantalla.final.JPG" gives "JPEG",
// while "pantalla" or "pantalla.bmp" gives an empty array. Empty is the refusal that
// parseHostOptions tests for.
QByteArray screenshotFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "PNG";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPEG";
    return {};
}

HostOptions parseHostOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lanzador de tareas de Zelvar: carga el módulo de movimientos contables y muestra su pantalla.\n"
        "La contraseña se toma de la variable ZELVAR_PASSWORD o se pide al iniciar."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Archivo del módulo."), QStringLiteral("ruta"));
    const QCommandLineOption protocol(QStringLiteral("protocol"), QStringLiteral("Protocolo de la conexión."), QStringLiteral("texto"));
    const QCommandLineOption alias(QStringLiteral("alias"), QStringLiteral("Alias de la conexión."), QStringLiteral("texto"));
    const QCommandLineOption server(QStringLiteral("server"),
        QStringLiteral("Base de datos: archivo SQLite, URI postgresql:// o cadena key=value de libpq."), QStringLiteral("destino"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuario."), QStringLiteral("nombre"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa inicial."), QStringLiteral("código"));
    const QCommandLineOption params(QStringLiteral("params"), QStringLiteral("Texto de parámetros del módulo."), QStringLiteral("texto"));
    const QCommandLineOption version(QStringLiteral("client-version"), QStringLiteral("Versión y fecha del cliente (versión;fecha)."), QStringLiteral("texto"));
    // Declared without a value name, which makes it a plain switch; the options with a value name
    // consume an argument.
    const QCommandLineOption printSession(QStringLiteral("print-session"),
        QStringLiteral("Inicia el módulo sin ventana, imprime las variables globales en JSON y termina."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Inicia el módulo, guarda la ventana en PNG o JPEG (según el sufijo) y termina."), QStringLiteral("archivo.png|archivo.jpg"));
    const QCommandLineOption reportFile(QStringLiteral("report"),
        QStringLiteral("Inicia el módulo, escribe el reporte de movimientos de la empresa actual sin ventana y termina."),
        QStringLiteral("archivo.pdf|archivo.rtf|archivo.bmp"));
    const QCommandLineOption exportFile(QStringLiteral("export"),
        QStringLiteral("Inicia el módulo, exporta la grilla de movimientos de la empresa actual sin ventana y termina."),
        QStringLiteral("archivo.csv|archivo.xlsx"));
    const QCommandLineOption filter(QStringLiteral("filter"),
        QStringLiteral("Criterios de los movimientos del reporte o de la exportación: COLUMNA op valor [AND ...], con textos y fechas entre comillas simples."),
        QStringLiteral("criterios"));
    parser.addOptions({module, protocol, alias, server, user, company, params, version, printSession, screenshot,
                       reportFile, exportFile, filter});
    // process() does not return after --help, --version or a parse error such as an unknown option
    // or a missing value: it ends the program itself. The options must be registered before it
    // runs.
    parser.process(arguments);
    // isSet tells whether the option was given, not whether it has text, so even an empty --filter
    // needs one of the two outputs.
    if (parser.isSet(filter) && !parser.isSet(reportFile) && !parser.isSet(exportFile)) {
        std::fputs("La opción --filter solo se usa con --report o --export.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    // One headless result a run: the screenshot would be taken and the file never written.
    if (parser.isSet(screenshot) && (parser.isSet(reportFile) || parser.isSet(exportFile))) {
        std::fputs("La opción --screenshot no se combina con --report ni con --export.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    // Checked only when the option is given, because an absent one also yields an empty path and
    // would be refused. An explicit empty path has no suffix and stops here, before a module is
    // loaded.
    if (parser.isSet(screenshot) && screenshotFormat(parser.value(screenshot)).isEmpty()) {
        std::fprintf(stderr, "La imagen %s debe terminar en .png, .jpg o .jpeg.\n",
                     qPrintable(parser.value(screenshot)));
        std::exit(EXIT_FAILURE);
    }

    HostOptions options;
    // The default path is worked out only when --module is absent; an empty value given explicitly
    // is kept as it is.
    options.modulePath = parser.isSet(module)
        ? parser.value(module)
        : defaultModulePath();
    // No option declares a default, so value() gives an empty string for each one left out. Later
    // steps rely on that: an empty server is what makes useDemoDatabaseWithoutServer choose the
    // demo database, and an empty user is then replaced by the demo user.
    options.protocol = parser.value(protocol);
    options.alias = parser.value(alias);
    options.server = parser.value(server);
    options.user = parser.value(user);
    options.company = parser.value(company);
    options.parameters = parser.value(params);
    options.clientVersion = parser.value(version);
    options.printSession = parser.isSet(printSession);
    options.screenshotPath = parser.value(screenshot);
    options.reportPath = parser.value(reportFile);
    options.exportPath = parser.value(exportFile);
    options.filter = parser.value(filter);
    return options;
}
