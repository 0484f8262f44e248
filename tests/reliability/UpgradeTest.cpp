// A database as the version before the history made it, on both backends:
// the host refuses it naming zelvar-db --upgrade; the upgrade keeps every
// row of every table; after it the host opens it, a clerk's change is kept
// in the history and, on PostgreSQL, the server's rules hold; a second
// upgrade changes nothing.
#include "db/CreateDatabase.h"
#include "db/PgSecurity.h"
#include "platform/appserver/SqliteSchema.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/SetupTool.h"

#include <algorithm>

using namespace servertest;

namespace {

// What the history's upgrade adds, taken away: the database the version
// before it made.
const char kWithoutHistorySqlite[] =
    "DROP TRIGGER TR_NM_DMOVS_HIST_ALTA; DROP TRIGGER TR_NM_DMOVS_HIST_MODIFICA; DROP TRIGGER TR_NM_DMOVS_HIST_BAJA; "
    "DROP TABLE NM_HMOVS";
// PostgreSQL refuses to drop a function while a trigger still uses it, so the triggers go before
// their functions. The table goes last, once nothing in this list refers to it.
const char kWithoutHistoryPostgres[] =
    "DROP TRIGGER zelvar_reglas ON NM_DMOVS; DROP TRIGGER zelvar_historial ON NM_DMOVS; DROP TRIGGER zelvar_autor ON GN_NOTAS; "
    "DROP FUNCTION zelvar_nm_dmovs_reglas(); DROP FUNCTION zelvar_nm_dmovs_historial(); DROP FUNCTION zelvar_gn_notas_autor(); "
    "DROP SEQUENCE nm_hmovs_cambio; DROP TABLE NM_HMOVS";

// The test's parameter picks the backend. The test body must fill target before it calls everyRow,
// which connects with target.admin.
class UpgradeTest : public testing::TestWithParam<Kind> {
protected:
    // Every row of every table but the history, each table's rows sorted.
    QStringList everyRow()
    {
        // These four tables are named here and the rest come from companyTables. The order is the
        // same at both calls, so two results can be compared as whole lists.
        QStringList tables{QStringLiteral("GN_USUAR"), QStringLiteral("GN_USEMP"), QStringLiteral("GN_PROGR"),
                           QStringLiteral("GN_COLOR")};
        // The history is left out because it does not exist in the database before the upgrade,
        // where selecting from it would fail, and because its appearing must not count as a
        // difference afterwards.
        for (const db::CompanyTable& table : db::companyTables())
            if (QLatin1String(table.table) != QLatin1String("NM_HMOVS"))
                tables << QLatin1String(table.table);
        const auto writer = db::openWriter(target.admin, false, rtl::FileSharing::ownerOnly(), true);
        QStringList all;
        // as_const keeps the range loop from detaching the shared list and copying it.
        for (const QString& table : std::as_const(tables)) {
            QStringList rows;
            // Each row carries its table's name, and its values are joined with the control
            // character U+001F, so that the values "a", "bc" and "ab", "c" give different texts.
            for (const QStringList& row : writer->run(QStringLiteral("SELECT * FROM %1").arg(table)))
                rows << table + QLatin1Char(':') + row.join(QChar(0x1F));
            // The query has no ORDER BY, so a backend may answer the same rows in another order
            // after the upgrade. Sorting leaves only the content to compare.
            std::sort(rows.begin(), rows.end());
            all << rows;
        }
        return all;
    }

    Targets::Target target;
};

// The steps build on each other: the history is taken away, the rows are noted, the host's refusal
// is read, the tool upgrades, and only then can the host open the database and keep a change. The
// second upgrade runs last, on a database that already holds a history row.
TEST_P(UpgradeTest, ADatabaseOfTheVersionBeforeIsRefusedUntilUpgradedWithEveryRowKept)
{
    target = Targets::shared().fresh(GetParam(), 200);
    // The script runs before the rows are noted, so that the list to compare with comes from the
    // database in its old shape.
    db::openWriter(target.admin, false)
        ->script(QLatin1String(GetParam() == Kind::Postgres ? kWithoutHistoryPostgres : kWithoutHistorySqlite));
    const QStringList before = everyRow();
    // Two empty lists would also be equal later, so the comparison means something only when rows
    // were read. With 200 asked of fresh, the other tables must add at least one.
    ASSERT_GT(before.size(), 200);

    // The refusal is sought with the clerk's target, as the host would be opened, while the
    // upgrade below needs the administrator's.
    const QString refusal = messageOf([&] { open(target.clerk); });
    EXPECT_TRUE(refusal.contains(QLatin1String("--upgrade"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.startsWith(QLatin1String("La base de datos"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(kPassword));

    // A failed upgrade ends the test here, since all that follows opens the upgraded database.
    const reliability::ToolRun upgraded = reliability::runSetupTool({"--server", target.admin, "--upgrade"});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.output.toStdString();
    EXPECT_TRUE(upgraded.output.contains(QLatin1String("actualizada"))) << upgraded.output.toStdString();
    EXPECT_EQ(everyRow(), before);

    // The host opens it, and a clerk's change is kept with its clerk.
    const auto server = open(target.clerk);
    // EST_MOVI 'N' picks a movement that is not imputed, and the ordering makes the choice the
    // same at each run.
    const QList<QStringList> movement = db::openWriter(target.admin, false)->run(QStringLiteral(
        "SELECT ID_DMOV FROM NM_DMOVS WHERE COD_EMPR = 3 AND EST_MOVI = 'N' ORDER BY ID_DMOV LIMIT 1"));
    ASSERT_EQ(movement.size(), 1);
    const QString key = movement.at(0).at(0);
    appserver::RowCollector rows;
    server->getRecords(QStringLiteral("DtsPNmDmovs"), QStringLiteral("SELECT * FROM NM_DMOVS WHERE ID_DMOV = ") + key, {}, rows);
    ASSERT_EQ(rows.rows.size(), 1);
    dataset::Delta delta;
    delta.columns = rows.columnList;
    // The key column is found by its flag, not by its name or place, so the test does not depend
    // on where a backend puts it.
    const auto keyColumn = std::find_if(delta.columns.cbegin(), delta.columns.cend(),
                                        [](const dataset::ColumnDesc& column) { return column.rowKey; });
    ASSERT_NE(keyColumn, delta.columns.cend());
    const qsizetype keyAt = keyColumn - delta.columns.cbegin();
    // The key travels in change.rowKey and not among the columns. The same index is taken out of
    // the columns and the values: with the key at 0, the value at 1 must move to 0 along with its
    // column, or the values would belong to the wrong columns.
    delta.columns.removeAt(keyAt);
    dataset::Change change;
    change.kind = dataset::ChangeKind::Modify;
    change.rowKey = rows.rows.at(0).at(keyAt);
    change.original = rows.rows.at(0);
    change.original.removeAt(keyAt);
    change.current = change.original;
    // This list runs parallel to the columns. Only the entry set below is true, so the change
    // names a single modified field.
    change.changed = QList<bool>(change.original.size(), false);
    // The case is ignored because PostgreSQL folds unquoted names to lower case.
    for (qsizetype i = 0; i < delta.columns.size(); ++i)
        if (delta.columns.at(i).name.compare(QLatin1String("MOV_DESC"), Qt::CaseInsensitive) == 0) {
            change.current[i] = QStringLiteral("TRAS LA ACTUALIZACION");
            change.changed[i] = true;
        }
    delta.changes << change;
    const QList<dataset::ChangeResult> results = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta);
    // value(0) answers a default result when the list is empty, where at(0) would stop the
    // program.
    ASSERT_TRUE(results.value(0).applied) << results.value(0).error.toStdString();
    // The clerk reads it through the movement's history, newest first.
    appserver::RowCollector history;
    // No command text is sent here; the two parameters choose the company and the movement.
    server->getRecords(QStringLiteral("DtsPNmHmovs"), {},
                       {{QStringLiteral("PSM_COD_EMPR"), dataset::FieldType::SmallInt, 3},
                        {QStringLiteral("ID_DMOV"), dataset::FieldType::Integer, key.toInt()}},
                       history);
    QStringList fields;
    // Columns 5 and 7 of a history row are joined as field and new value, which for this change
    // gives MOV_DESC=TRAS LA ACTUALIZACION.
    for (const QVariantList& row : std::as_const(history.rows))
        fields << row.at(5).toString() + QLatin1Char('=') + row.at(7).toString();
    EXPECT_TRUE(fields.contains(QStringLiteral("MOV_DESC=TRAS LA ACTUALIZACION"))) << fields.join(u' ').toStdString();

    // Running the tool again must succeed too, with exit code 0, and say that there was nothing to
    // do.
    const reliability::ToolRun again = reliability::runSetupTool({"--server", target.admin, "--upgrade"});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QLatin1String("ya estaba actualizada"))) << again.output.toStdString();
}

// The whole test runs once per backend, and kindName supplies the name shown for it.
INSTANTIATE_TEST_SUITE_P(Backends, UpgradeTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
