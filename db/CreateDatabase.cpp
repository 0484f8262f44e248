// The steps of creating a database.
#include "db/CreateDatabase.h"

#include "db/PgRecordRules.h"
#include "db/PgSecurity.h"
#include "db/PgWriter.h"
#include "db/SqliteWriter.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/SchemaText.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/rtl/Exception.h"

namespace db {

// PostgreSQL takes only the target: create and upgrading matter to SQLite alone, and a shared
// group is refused before anything is opened.
std::unique_ptr<DatabaseWriter> openWriter(const QString& target, bool create, const rtl::FileSharing& sharing,
                                           bool upgrading)
{
    if (appserver::isPostgresTarget(target) && sharing.isShared())
        throw rtl::Exception(QStringLiteral("El grupo solo se aplica a un archivo SQLite; en PostgreSQL los permisos son de cada rol"));
    if (appserver::isPostgresTarget(target))
        return std::make_unique<PgWriter>(target);
    return std::make_unique<SqliteWriter>(target, create, sharing, upgrading);
}

void writeHistoryTriggers(DatabaseWriter& writer)
{
    writer.script(writer.isPostgres() ? pgRecordRulesScript() : appserver::sqliteHistoryTriggers());
}

// Works in two transactions: the schema, demo data and triggers are committed first, then addClerk
// opens its own for the user. If the clerk is refused at that point, the filled database remains.
bool createDatabase(const CreateOptions& options)
{
    if (options.movements < 0 || options.movements > kMaxMovements)
        throw rtl::Exception(QStringLiteral("El número de movimientos debe estar entre 0 y %1").arg(kMaxMovements));
    if (options.user.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el usuario"));
    // addClerk checks the name again, but by then the database would already exist; checking here
    // refuses a bad name before openWriter creates anything.
    refuseUserName(appserver::isPostgresTarget(options.target), options.user.trimmed());
    const std::unique_ptr<DatabaseWriter> writer = openWriter(options.target, true, options.sharing);
    writer->begin();
    writer->script(appserver::schemaText() + QLatin1Char('\n') + appserver::historyTableText());
    if (writer->isPostgres())
        writer->script(pgSecurityScript());
    writeDemoCatalogs(*writer);
    // The demo movements are where the history starts: their triggers come after them.
    writeDemoMovements(*writer, options.movements, options.progress, options.movementCompany);
    writeHistoryTriggers(*writer);
    writer->commit();
    // The planner's statistics: a company holding most of the movements is
    // read by a table scan, not through an index.
    writer->script(QStringLiteral("ANALYZE"));
    // The user goes through the same path as any later clerk, and a missing role does not undo the
    // new database: it comes back as false.
    ClerkRequest clerk;
    clerk.user = options.user.trimmed();
    clerk.companies = kDemoCompanies;
    clerk.password = [&options] { return options.password; };
    clerk.limits = options.limits;
    clerk.roleMayFollow = true;
    return addClerk(*writer, clerk, options.say);
}

} // namespace db
