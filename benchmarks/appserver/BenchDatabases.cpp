// Making the benchmark databases on first use.
#include "benchmarks/appserver/BenchDatabases.h"

#include "db/CreateDatabase.h"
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

// Starts the cluster on the first call and shares it for the rest of the process. A failed start
// throws out of the initialiser, which leaves the static unset, so the next call tries again.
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

QString pgName(qint64 movements)
{
    return QStringLiteral("movimientos_%1").arg(movements);
}

// Relies on adminTarget() containing dbname=postgres: without that text the replacement changes
// nothing and the target still names the postgres database.
QString pgAdminTarget(qint64 movements)
{
    return cluster().adminTarget().replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + pgName(movements));
}

} // namespace

QString sqliteTarget(qint64 movements)
{
    // Resolving the link gives the binary's real folder, whatever the working directory.
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/bench-data");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/movimientos-empresa-%1-%2.sqlite").arg(kCompany).arg(movements);
    if (!QFile::exists(path)) {
        // Built under another name and renamed at the end, so that an interrupted run leaves only
        // the partial file, removed here next time, and a file under the final name is a finished
        // one.
        const QString partial = path + QStringLiteral(".parcial");
        QFile::remove(partial);
        create(partial, movements);
        QFile::rename(partial, path);
    }
    return path;
}

QString pgTarget(qint64 movements)
{
    static std::map<qint64, QString> made;
    if (auto known = made.find(movements); known != made.end())
        return known->second;
    const QString name = pgName(movements);
    db::openWriter(cluster().adminTarget(), false)->script(QStringLiteral("CREATE DATABASE ") + name);
    create(pgAdminTarget(movements), movements);
    // Freshly loaded tables have no planner statistics or visibility map; without this, the first
    // benchmarks would run before autovacuum had made them.
    db::openWriter(pgAdminTarget(movements), false)->script(QStringLiteral("VACUUM ANALYZE"));
    // Stored last, so a target is remembered only after every step above has succeeded.
    return made[movements] = cluster().clerkUri().replace(QStringLiteral("/postgres"), QLatin1Char('/') + name);
}

// Needs pgTarget() called first for the same count, since nothing here creates the database. The
// admin connection stays open for later calls.
void vacuumPgMovements(qint64 movements)
{
    static std::map<qint64, std::unique_ptr<db::DatabaseWriter>> admins;
    std::unique_ptr<db::DatabaseWriter>& admin = admins[movements];
    if (!admin)
        admin = db::openWriter(pgAdminTarget(movements), false);
    admin->script(QStringLiteral("VACUUM NM_DMOVS"));
}

// With kCompany at 3 the condition reads COD_EMPR = 3, which matches every generated movement, so
// the row count equals the size asked for.
QString companyMovements()
{
    return kit::withCondition(QStringLiteral("SELECT * FROM NM_DMOVS"), QStringLiteral("COD_EMPR = ") + kit::sqlLiteral(kCompany),
                              false);
}

} // namespace benchdb
