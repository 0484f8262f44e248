// zelvar-db --server TARGET [--movements N] [--user NAME] [--group NAME] [limits]
// zelvar-db --server TARGET --add-user NAME [--companies LIST] [--new-password] [limits]
// zelvar-db --server TARGET --remove-user NAME
// zelvar-db --server TARGET --upgrade
// Creates a database for the host's --server target (a SQLite file path or
// a PostgreSQL URI) and fills it with the demo data, or adds, changes and
// removes a clerk of an existing one, or upgrades one made by an earlier
// version in place. A SQLite file and the folders made for
// it are the owner's only, or with --group that group's too. The demo
// user's password is ZELVAR_PASSWORD, or the documented demo password when
// that is unset; a clerk's is ZELVAR_PASSWORD or typed at the terminal,
// never an option.
#include "db/ClerkAccounts.h"
#include "db/ClerkPassword.h"
#include "db/CreateDatabase.h"
#include "db/DemoPassword.h"
#include "db/UpgradeDatabase.h"
#include "platform/rtl/BuildVersion.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SpanishTexts.h"
#include "platform/rtl/TerminalProgress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Printed with exit code 2 when the options are incomplete, not numeric or do not belong together.
const char kUsage[] =
    "Uso: zelvar-db --server DESTINO [--movements N] [--user NOMBRE] [--group GRUPO] [límites]\n"
    "     zelvar-db --server DESTINO --add-user NOMBRE [--companies LISTA] [--new-password] [límites]\n"
    "     zelvar-db --server DESTINO --remove-user NOMBRE\n"
    "     zelvar-db --server DESTINO --upgrade\n";

// The option's value as a number; false when it is not one.
bool numberOption(const QCommandLineParser& parser, const QCommandLineOption& option, int& value)
{
    // toInt also refuses an empty text and numbers beyond an int, such as 3000000000; `value` is
    // then 0 and must not be used.
    bool numeric = false;
    value = parser.value(option).toInt(&numeric);
    return numeric;
}

} // namespace

// Options are read and checked as a whole before a database is opened; then one of four modes
// runs: upgrade, remove, add or, with none of those asked for, create. Exit codes are 0 for done,
// 1 for an rtl::Exception and 2 for wrong usage.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(rtl::buildVersion());
    rtl::useSpanishFormatsByDefault();
    rtl::useSpanishTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Crea la base de datos de demostración de Zelvar, añade, cambia y retira usuarios de una base existente, "
        "o actualiza una base de una versión anterior"));
    parser.addHelpOption();
    parser.addVersionOption();
    // The initial values of ClerkLimits (10 sessions, 1024 MB, 60 seconds) serve both as the
    // options' defaults and in their help texts, so changing them there changes both here.
    const db::ClerkLimits defaults;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Archivo SQLite o URI de PostgreSQL"),
                                    QStringLiteral("DESTINO"));
    // The default is a text, parsed like a typed value, so an absent --movements still reads as
    // the number 2000.
    const QCommandLineOption movements(QStringLiteral("movements"),
                                       QStringLiteral("Movimientos de demostración (0 a 1000000)"),
                                       QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuario al que se conceden las empresas"),
                                  QStringLiteral("NOMBRE"), QString::fromLatin1(db::kDefaultDemoUser));
    const QCommandLineOption addUser(QStringLiteral("add-user"),
                                     QStringLiteral("Añade el usuario a una base existente, o cambia sus empresas"),
                                     QStringLiteral("NOMBRE"));
    const QCommandLineOption companies(QStringLiteral("companies"),
                                       QStringLiteral("Con --add-user: las empresas del usuario, separadas por comas (3,5)"),
                                       QStringLiteral("LISTA"));
    const QCommandLineOption newPassword(QStringLiteral("new-password"),
                                         QStringLiteral("Con --add-user: cambia también la contraseña de un usuario existente"));
    const QCommandLineOption removeUser(QStringLiteral("remove-user"),
                                        QStringLiteral("Retira al usuario: sus empresas y su inicio de sesión"),
                                        QStringLiteral("NOMBRE"));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Actualiza en su lugar una base de una versión anterior: añade el "
                                                    "historial de los cambios y, en PostgreSQL, las reglas que el "
                                                    "servidor hace cumplir; no se pierde ningún dato"));
    // This and the next two options always yield a value, typed or default; only isSet() tells
    // which, and `limitsSet` relies on that.
    const QCommandLineOption connections(QStringLiteral("connection-limit"),
                                         QStringLiteral("PostgreSQL: sesiones a la vez del rol del usuario (%1 si no se dice)")
                                             .arg(defaults.connections),
                                         QStringLiteral("N"), QString::number(defaults.connections));
    const QCommandLineOption tempFiles(QStringLiteral("temp-file-limit"),
                                       QStringLiteral("PostgreSQL: MB de archivos temporales por sesión del usuario (%1 si no se dice)")
                                           .arg(defaults.tempFileMegabytes),
                                       QStringLiteral("MB"), QString::number(defaults.tempFileMegabytes));
    const QCommandLineOption idle(QStringLiteral("idle-in-transaction-timeout"),
                                  QStringLiteral("PostgreSQL: segundos que una sesión del usuario puede dejar una "
                                                 "transacción abierta sin hacer nada; luego el servidor la termina "
                                                 "(%1 si no se dice)").arg(defaults.idleInTransactionSeconds),
                                  QStringLiteral("SEGUNDOS"), QString::number(defaults.idleInTransactionSeconds));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("SQLite: grupo que comparte el archivo (0660, carpeta 2770); "
                                                  "sin él, solo el dueño (0600, carpeta 0700)"),
                                   QStringLiteral("GRUPO"));
    parser.addOptions({server, movements, user, group, addUser, companies, newPassword, removeUser, upgrade, connections, tempFiles, idle});
    // process() ends the program itself for --help, --version and unknown options, so what follows
    // sees only options that were declared above.
    parser.process(app);

    // Creating is what remains when none of the three other modes is named; it has no option of
    // its own.
    const bool adding = parser.isSet(addUser), removing = parser.isSet(removeUser), upgrading = parser.isSet(upgrade);
    const bool creating = !adding && !removing && !upgrading;
    bool numeric = false;
    db::CreateOptions options;
    options.target = parser.value(server);
    // Parsed in every mode, which does no harm to the others: without the option the default keeps
    // `numeric` true.
    options.movements = parser.value(movements).toLongLong(&numeric);
    // The limits are written straight into `options`, where creating uses them; adding copies them
    // into its request. The chain stops at the first value that is not a number, and the usage
    // text follows.
    const bool limitsRead = numberOption(parser, connections, options.limits.connections)
        && numberOption(parser, tempFiles, options.limits.tempFileMegabytes)
        && numberOption(parser, idle, options.limits.idleInTransactionSeconds);
    // Looks at whether a limit was typed, not at its value: the defaults are always there and
    // would otherwise make every --remove-user look mixed.
    const bool limitsSet = parser.isSet(connections) || parser.isSet(tempFiles) || parser.isSet(idle);
    // Refuses options that the chosen mode would silently ignore. --add-user with --upgrade counts
    // 1 + 0 + 1 = 2 and is refused; so are --group outside creating, --companies without
    // --add-user, and a limit with --remove-user or --upgrade. Limits may go with creating and
    // adding.
    const bool mixed = int(adding) + int(removing) + int(upgrading) > 1
        || (!creating && (parser.isSet(movements) || parser.isSet(user) || parser.isSet(group)))
        || (!adding && (parser.isSet(companies) || parser.isSet(newPassword))) || ((removing || upgrading) && limitsSet);
    // A missing --server has no default and reads as empty, so it ends here as well.
    if (options.target.isEmpty() || !numeric || !limitsRead || mixed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    rtl::TerminalProgress terminal;
    // Finishes the progress display before writing, so a message does not land in the middle of
    // it. The lambda refers to `terminal`, which must outlive every use of it.
    const auto say = [&terminal](const QString& text) {
        terminal.finish();
        std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    // Each mode but creating returns from inside the block; creating falls through to the closing
    // message after it.
    try {
        if (upgrading) {
            db::upgradeDatabase(options.target, say);
            return 0;
        }
        if (removing) {
            // The writer is a temporary that lives until the whole statement ends, so its
            // connection stays open while removeClerk works and is closed right after.
            db::removeClerk(*db::openWriter(options.target, false), parser.value(removeUser), say);
            return 0;
        }
        if (adding) {
            db::ClerkRequest request;
            request.user = parser.value(addUser);
            // Without the option `companies` is left as ClerkRequest makes it, instead of being
            // set from an empty text.
            if (parser.isSet(companies))
                request.companies = db::parseCompanyList(parser.value(companies));
            request.newPassword = parser.isSet(newPassword);
            request.limits = options.limits;
            // Declared outside the lambda so that the password outlives a single call; the lambda
            // holds references to it and to `request`, and both last until addClerk returns.
            db::HeldSecret password;
            // A function rather than a value: the password is looked for or typed only if addClerk
            // calls it, and a second call returns the one already held instead of asking again.
            request.password = [&] {
                if (password.text.isEmpty())
                    password.text = db::clerkPassword(request.user);
                return password.text;
            };
            db::addClerk(*db::openWriter(options.target, false), request, say);
            return 0;
        }
        // Only creating gets this far. Target, movement count and limits are already in `options`;
        // the demo user, its password and the callbacks complete it.
        options.user = parser.value(user);
        options.password = db::demoPassword();
        // Called with the rows done so far and the total. When both are equal, as at 2000 of 2000,
        // the display is finished so later output starts clean.
        options.progress = [&terminal](qint64 done, qint64 total) {
            terminal.show(QStringLiteral("Movimientos: %1 de %2").arg(done).arg(total));
            if (done == total)
                terminal.finish();
        };
        options.say = say;
        // Without --group the sharing stays at the default of CreateOptions.
        if (parser.isSet(group))
            options.sharing = rtl::FileSharing::withGroup(parser.value(group));
        // False means that the role does not exist and this connection may not create it. That is
        // a warning, not a failure: the closing message still follows and the exit code is 0.
        if (!db::createDatabase(options))
            std::fprintf(stderr, "Aviso: no existe el rol %s y esta conexión no puede crearlo; "
                                 "créelo con permiso de inicio de sesión y vuelva a conceder los permisos\n",
                         qPrintable(options.user));
    } catch (const rtl::Exception& error) {
        // An error may come while progress is on display, so that is finished before the message
        // is written.
        terminal.finish();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // Reached only by creating, with or without the warning about the role.
    std::fprintf(stderr, "Base de datos creada: usuario %s, empresas 3, 5 y 7\n", qPrintable(options.user));
    return 0;
}
