#pragma once
// Fresh demo databases on either backend for tests that must hold on both:
// a SQLite file in a temporary folder, or a new database on one throw-away
// PostgreSQL cluster shared by the test binary.

#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/support/PgCluster.h"

#include <memory>

namespace servertest {

enum class Kind { Sqlite, Postgres };

inline std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

inline void PrintTo(Kind kind, std::ostream* out)
{
    *out << (kind == Kind::Sqlite ? "SQLite" : "PostgreSQL");
}

class Targets {
public:
    // Where a clerk connects and where the administrator writes.
    struct Target {
        QString clerk;
        QString admin;
    };

    // A PostgreSQL database gets a UTF-8 character type, as a deployment
    // has, unless pgLocale gives its own CREATE DATABASE locale clauses.
    Target fresh(Kind kind, qint64 movements = 60, const QString& pgLocale = QStringLiteral("LC_CTYPE 'C.UTF-8'"))
    {
        Target target;
        if (kind == Kind::Sqlite) {
            target.clerk = target.admin = dir_.filePath(QStringLiteral("demo%1.sqlite").arg(++count_));
        } else {
            PgCluster& cluster = pg();
            const QString name = QStringLiteral("t%1").arg(++count_);
            db::openWriter(cluster.adminTarget(), false)
                ->script(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(name, pgLocale));
            target.admin = cluster.adminTarget().replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name);
            target.clerk = cluster.clerkUri().replace(QStringLiteral("/postgres"), QLatin1Char('/') + name);
        }
        createDemo(target.admin, movements);
        return target;
    }

    PgCluster& pg()
    {
        if (!cluster_) {
            cluster_ = std::make_unique<PgCluster>();
            const QString error = cluster_->start();
            if (!error.isEmpty()) {
                cluster_.reset();
                throw std::runtime_error("no se pudo iniciar PostgreSQL: " + error.toStdString());
            }
        }
        return *cluster_;
    }

    static Targets& shared()
    {
        static Targets targets;
        return targets;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<PgCluster> cluster_;
    int count_ = 0;
};

} // namespace servertest
