// Making the benchmark databases on first use.
#include "benchmarks/appserver/BenchDatabases.h"

#include "db/CreateDatabase.h"
#include "db/UpgradeDatabase.h"
#include "framework/kit/QbeStatement.h"
#include "framework/kit/SqlLiteral.h"
#include "tests/support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace benchdb {

namespace {

// Both backends are filled here: the target is a file path for SQLite and an admin connection
// string for PostgreSQL. The user and password stored are the ones the benchmarks later sign in
// with.
void create(const QString& target, qint64 movements)
{
    std::fprintf(stderr, "creando %s con %lld movimientos\n", qPrintable(target), static_cast<long long>(movements));
    db::CreateOptions options;
    options.target = target;
    options.movements = movements;
    options.user = kUser;
    options.password = kPassword;
    options.movementCompany = kCompany;
    db::createDatabase(options);
}

// The cluster starts on the first call, so a run that touches only SQLite starts none. If the
// start fails, the throw leaves the static uninitialised and the next call tries again.
PgCluster& cluster()
{
    static std::unique_ptr<PgCluster> shared = [] {
        auto made = std::make_unique<PgCluster>();
        const QString error = made->start();
        if (!error.isEmpty())
            throw std::runtime_error("no se pudo iniciar PostgreSQL: " + error.toStdString());
        return made;
    }();
    return *shared;
}

// For 100000 movements this gives movimientos_100000, or movimientos_100000_sin_historial without
// history, so both variants can live in one cluster.
QString pgName(qint64 movements, bool history)
{
    return QStringLiteral("movimientos_%1%2").arg(movements).arg(history ? QString() : QStringLiteral("_sin_historial"));
}

// Relies on the cluster's admin string containing dbname=postgres literally; without that text the
// replacement changes nothing and the string still names the original database.
QString pgAdminTarget(qint64 movements, bool history)
{
    return cluster().adminTarget().replace(QStringLiteral("dbname=postgres"),
                                           QStringLiteral("dbname=") + pgName(movements, history));
}

QString pgDatabase(qint64 movements, bool history)
{
    // Remembers the clerk's URI of each database already made, so later calls in the process skip
    // the creation.
    static std::map<std::pair<qint64, bool>, QString> made;
    if (auto known = made.find({movements, history}); known != made.end())
        return known->second;
    const QString name = pgName(movements, history);
    db::openWriter(cluster().adminTarget(), false)->script(QStringLiteral("CREATE DATABASE ") + name);
    create(pgAdminTarget(movements, history), movements);
    const auto admin = db::openWriter(pgAdminTarget(movements, history), false);
    // The apply benchmarks edit the first thousand movements, which the
    // server lets a clerk change only while they are pending.
    admin->script(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N' WHERE ID_DMOV <= 1000 AND EST_MOVI = 'S'"));
    if (!history)
        admin->script(QStringLiteral("ALTER TABLE NM_DMOVS DISABLE TRIGGER zelvar_historial"));
    // Runs last, so that the dead rows left by the update above are cleared and the planner's
    // statistics describe the final data.
    admin->script(QStringLiteral("VACUUM ANALYZE"));
    return made[{movements, history}] = cluster().clerkUri().replace(QStringLiteral("/postgres"), QLatin1Char('/') + name);
}

// Does not create the database: the matching target function must have run first. The admin
// connection is kept per database, so later calls cost only the VACUUM itself.
void vacuum(qint64 movements, bool history)
{
    static std::map<std::pair<qint64, bool>, std::unique_ptr<db::DatabaseWriter>> admins;
    std::unique_ptr<db::DatabaseWriter>& admin = admins[{movements, history}];
    if (!admin)
        admin = db::openWriter(pgAdminTarget(movements, history), false);
    admin->script(QStringLiteral("VACUUM NM_DMOVS"));
}

} // namespace

QString sqliteTarget(qint64 movements)
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/bench-data");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/movimientos-empresa-%1-%2.sqlite").arg(kCompany).arg(movements);
    if (!QFile::exists(path)) {
        // The file is built under another name and renamed once complete, so an interrupted run
        // leaves nothing that the existence check would accept. A leftover partial is removed
        // first.
        const QString partial = path + QStringLiteral(".parcial");
        QFile::remove(partial);
        create(partial, movements);
        QFile::rename(partial, path);
    } else {
        db::upgradeDatabase(path, [](const QString&) {});
    }
    return path;
}

QString sqliteTargetWithoutHistory(qint64 movements)
{
    const QString path = QString(sqliteTarget(movements)).replace(QStringLiteral(".sqlite"), QStringLiteral("-sin-historial.sqlite"));
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".parcial");
        QFile::remove(partial);
        if (!QFile::copy(sqliteTarget(movements), partial))
            throw std::runtime_error("no se pudo copiar la base de datos de los movimientos");
        // The triggers go while the copy still has its partial name. The temporary writer is
        // destroyed at the end of this statement, before the rename.
        db::openWriter(partial, false)
            ->script(QStringLiteral("DROP TRIGGER TR_NM_DMOVS_HIST_ALTA; DROP TRIGGER TR_NM_DMOVS_HIST_MODIFICA; "
                                    "DROP TRIGGER TR_NM_DMOVS_HIST_BAJA"));
        QFile::rename(partial, path);
    }
    return path;
}

QString pgTarget(qint64 movements) { return pgDatabase(movements, true); }
QString pgTargetWithoutHistory(qint64 movements) { return pgDatabase(movements, false); }
void vacuumPgMovements(qint64 movements) { vacuum(movements, true); }
void vacuumPgMovementsWithoutHistory(qint64 movements) { vacuum(movements, false); }

QString companyMovements()
{
    // With kCompany at 3 the added condition reads COD_EMPR = 3, written into the text as a
    // literal, not bound.
    return kit::withCondition(QStringLiteral("SELECT * FROM NM_DMOVS"), QStringLiteral("COD_EMPR = ") + kit::sqlLiteral(kCompany),
                              false);
}

} // namespace benchdb
