// Upgrading a database in place to hold the history.
#include "db/UpgradeDatabase.h"

#include "db/CreateDatabase.h"
#include "db/PgRecordRules.h"
#include "db/PgSecurity.h"
#include "db/SqliteWriter.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/rtl/Exception.h"

namespace db {

namespace {

// Without the history table the database is one of the earlier version;
// with it and not every trigger, it is not one zelvar-db made.
bool pgHoldsHistory(DatabaseWriter& writer)
{
    const bool table = writer.run(QStringLiteral("SELECT to_regclass('nm_hmovs') IS NOT NULL")).value(0).value(0)
        == QLatin1String("t");
    const int triggers = writer.run(QLatin1String(appserver::kPgHistoryPresentSql)).value(0).value(0).toInt();
    if (table != (triggers == appserver::kPgHistoryTriggers))
        throw rtl::Exception(QStringLiteral("La base de datos tiene solo una parte del historial; no se actualiza"));
    return table;
}

} // namespace

void upgradeDatabase(const QString& target, const std::function<void(const QString&)>& say)
{
    const std::unique_ptr<DatabaseWriter> writer = openWriter(target, false, rtl::FileSharing::ownerOnly(), true);
    writer->begin();
    const bool current = writer->isPostgres() ? pgHoldsHistory(*writer)
                                              : static_cast<SqliteWriter&>(*writer).holdsHistory();
    if (current) {
        writer->commit();
        say(QStringLiteral("La base de datos ya estaba actualizada; no se cambió nada"));
        return;
    }
    writer->script(appserver::historyTableText());
    if (writer->isPostgres())
        writer->script(pgHistorySecurityScript() + QLatin1Char('\n') + pgHistoryReadersScript());
    writeHistoryTriggers(*writer);
    writer->commit();
    say(QStringLiteral("Base de datos actualizada: los cambios de los movimientos se guardan en el historial"));
}

} // namespace db
