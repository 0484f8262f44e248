// zelvar-db --server TARGET [--movements N] [--user NAME]
// Creates a database for the host's --server target (a SQLite file path or
// a PostgreSQL URI) and fills it with the demo data. The user's password is
// ZELVAR_PASSWORD, or the documented demo password when that is unset.
#include "db/CreateDatabase.h"
#include "db/DemoPassword.h"
#include "platform/rtl/BuildVersion.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SpanishTexts.h"
#include "platform/rtl/TerminalProgress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(rtl::buildVersion());
    rtl::useSpanishFormatsByDefault();
    rtl::useSpanishTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Crea la base de datos de demostración de Zelvar"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Archivo SQLite o URI de PostgreSQL"),
                                    QStringLiteral("DESTINO"));
    const QCommandLineOption movements(QStringLiteral("movements"),
                                       QStringLiteral("Movimientos de demostración (0 a 1000000)"),
                                       QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuario al que se conceden las empresas"),
                                  QStringLiteral("NOMBRE"), QString::fromLatin1(db::kDefaultDemoUser));
    parser.addOptions({server, movements, user});
    parser.process(app);

    bool numeric = false;
    db::CreateOptions options;
    options.target = parser.value(server);
    options.movements = parser.value(movements).toLongLong(&numeric);
    options.user = parser.value(user);
    options.password = db::demoPassword();
    rtl::TerminalProgress terminal;
    options.progress = [&terminal](qint64 done, qint64 total) {
        terminal.show(QStringLiteral("Movimientos: %1 de %2").arg(done).arg(total));
        if (done == total)
            terminal.finish();
    };
    options.say = [&terminal](const QString& text) {
        terminal.finish();
        std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    if (options.target.isEmpty() || !numeric) {
        std::fprintf(stderr, "Uso: zelvar-db --server DESTINO [--movements N] [--user NOMBRE]\n");
        return 2;
    }
    try {
        if (!db::createDatabase(options))
            std::fprintf(stderr, "Aviso: no existe el rol %s y esta conexión no puede crearlo; "
                                 "créelo con permiso de inicio de sesión y vuelva a conceder los permisos\n",
                         qPrintable(options.user));
    } catch (const rtl::Exception& error) {
        terminal.finish();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "Base de datos creada: usuario %s, empresas 3, 5 y 7\n", qPrintable(options.user));
    return 0;
}
