#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

HostOptions parseHostOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lanzador de tareas de Zelvar: carga el módulo de movimientos contables y muestra su pantalla.\n"
        "La contraseña se toma de la variable ZELVAR_PASSWORD o se pide al iniciar."));
    parser.addHelpOption();
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Archivo del módulo."), QStringLiteral("path"));
    const QCommandLineOption protocol(QStringLiteral("protocol"), QStringLiteral("Protocolo de la conexión."), QStringLiteral("text"));
    const QCommandLineOption alias(QStringLiteral("alias"), QStringLiteral("Alias de la conexión."), QStringLiteral("text"));
    const QCommandLineOption server(QStringLiteral("server"),
        QStringLiteral("Base de datos: archivo SQLite, URI postgresql:// o cadena key=value de libpq."), QStringLiteral("target"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuario."), QStringLiteral("name"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa inicial."), QStringLiteral("code"));
    const QCommandLineOption params(QStringLiteral("params"), QStringLiteral("Texto de parámetros del módulo."), QStringLiteral("text"));
    const QCommandLineOption version(QStringLiteral("client-version"), QStringLiteral("Versión y fecha del cliente (versión;fecha)."), QStringLiteral("text"));
    const QCommandLineOption printSession(QStringLiteral("print-session"),
        QStringLiteral("Inicia el módulo sin ventana, imprime las variables globales en JSON y termina."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Inicia el módulo, guarda la ventana en un PNG y termina."), QStringLiteral("file.png"));
    const QCommandLineOption reportFile(QStringLiteral("report"),
        QStringLiteral("Inicia el módulo, escribe el reporte de movimientos de la empresa actual sin ventana y termina."),
        QStringLiteral("file.pdf|file.rtf|file.bmp"));
    const QCommandLineOption exportFile(QStringLiteral("export"),
        QStringLiteral("Inicia el módulo, exporta la grilla de movimientos de la empresa actual sin ventana y termina."),
        QStringLiteral("file.csv|file.xlsx"));
    const QCommandLineOption filter(QStringLiteral("filter"),
        QStringLiteral("Criterios de los movimientos del reporte o de la exportación: COLUMNA op valor [AND ...]."),
        QStringLiteral("criteria"));
    parser.addOptions({module, protocol, alias, server, user, company, params, version, printSession, screenshot,
                       reportFile, exportFile, filter});
    parser.process(arguments);
    if (parser.isSet(filter) && !parser.isSet(reportFile) && !parser.isSet(exportFile)) {
        std::fputs("La opción --filter solo se usa con --report o --export.\n", stderr);
        std::exit(EXIT_FAILURE);
    }

    HostOptions options;
    options.modulePath = parser.isSet(module)
        ? parser.value(module)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CNmDmovs.odzl"));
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
