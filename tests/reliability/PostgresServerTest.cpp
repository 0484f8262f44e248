// A shared PostgreSQL server as a hostile clerk, a careless administrator
// A shared PostgreSQL server as a hostile clerk, a careless administrator
// and a false server meet it: the setup tool leaves existing roles alone and
// refuses those that reach administration, a clerk's idle transaction, his
// sessions and his temporary files stop at his limits, a clerk's lock ends
// the others' wait with a message, the database alone makes the movement
// keys, no password (nor proof made from it) goes to a server that has not
// proven itself nor comes from the environment, and the address shows no
// password.
#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/PgCheckedConnect.h"
#include "platform/appserver/PgConnectPlan.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/FakeServer.h"
#include "tests/reliability/FalseServerFiles.h"
#include "tests/reliability/RawSession.h"
#include "tests/reliability/SetupTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace servertest;
using reliability::RawSession;

namespace {

class PostgresServerTest : public testing::Test {
protected:
    PgCluster& cluster() { return Targets::shared().pg(); }

    // A database without the schema, for the setup tool to fill.
    Targets::Target emptyDatabase()
    {
        static int count = 0;
        const QString name = QStringLiteral("vacia%1").arg(++count);
        db::openWriter(cluster().adminTarget(), false)->script(QStringLiteral("CREATE DATABASE ") + name);
        return {cluster().clerkUri().replace(QStringLiteral("/postgres"), QLatin1Char('/') + name),
                cluster().adminTarget().replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name)};
    }

    void admin(const QString& sql) { db::openWriter(cluster().adminTarget(), false)->script(sql); }

    // The administrator's own psql-like session on the target's database;
    // the socket is trusted, the password only keeps libpq from its files.
    static RawSession adminSession(const Targets::Target& target)
    {
        return RawSession(target.admin, QStringLiteral("postgres"), QStringLiteral("sin uso"));
    }

    using Run = reliability::ToolRun;
    Run setupTool(const QString& target, const QString& user, const QString& password)
    {
        return reliability::runSetupTool({"--server", target, "--movements", "5", "--user", user}, password);
    }
};

// Existing roles keep their passwords and attributes, but for the clerk's
// limits; the superuser, a role that may administer the server and reserved
// names are refused.
TEST_F(PostgresServerTest, TheSetupToolNeverChangesAnExistingRole)
{
    reliability::CaseCount cases;
    const QString demoPassword = QStringLiteral("contraseña de demostración");
    admin(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'luis') THEN "
                         "CREATE ROLE luis LOGIN PASSWORD 'clave de luis' CONNECTION LIMIT 3 VALID UNTIL '2999-12-31'; END IF; END $$;"
                         "ALTER ROLE postgres PASSWORD 'clave del administrador';"
                         "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jefa') THEN "
                         "CREATE ROLE jefa LOGIN CREATEROLE PASSWORD 'clave de jefa'; END IF; END $$;"));
    const Targets::Target forLuis = emptyDatabase();
    const Run luis = setupTool(forLuis.admin, QStringLiteral("luis"), demoPassword);
    EXPECT_TRUE(cases.count(luis.exitCode == 0 && luis.output.contains(QStringLiteral("ya existía")))) << luis.output.toStdString();
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("luis"), QStringLiteral("clave de luis")).connected()));
    EXPECT_TRUE(cases.count(!RawSession(forLuis.clerk, QStringLiteral("luis"), demoPassword).connected()));
    RawSession administrator(forLuis.clerk, QStringLiteral("postgres"), QStringLiteral("clave del administrador"));
    EXPECT_TRUE(cases.count(administrator.run(QStringLiteral(
        "DO $$ BEGIN IF (SELECT rolvaliduntil FROM pg_roles WHERE rolname = 'luis') <> '2999-12-31' THEN RAISE 'changed'; END IF; END $$"))
        .isEmpty())) << "luis's attributes changed";
    EXPECT_TRUE(cases.count(administrator.column(QStringLiteral("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'luis'"))
                            == QStringList{QString::number(db::ClerkLimits().connections)}))
        << "luis's role did not get the clerk's connection limit";
    EXPECT_TRUE(cases.count(messageOf([&] { open(forLuis.clerk, QStringLiteral("luis"), QStringLiteral("clave de luis")); }).isEmpty()));

    for (const char* name : {"postgres", "jefa", "pg_monitor", "public", "current_user", "a;b"}) {
        const Targets::Target target = emptyDatabase();
        const Run refused = setupTool(target.admin, QLatin1String(name), demoPassword);
        EXPECT_TRUE(cases.count(refused.exitCode != 0)) << name << ": " << refused.output.toStdString();
    }
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("postgres"), QStringLiteral("clave del administrador")).connected()));
    EXPECT_TRUE(cases.count(!RawSession(forLuis.clerk, QStringLiteral("postgres"), demoPassword).connected()));
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("jefa"), QStringLiteral("clave de jefa")).connected()));
}

// A role that reaches, through one membership or through two, a role with a
// power beyond one clerk's companies is refused with the role it reaches
// named, and gets nothing; a role in a harmless group is a clerk like any.
// Every predefined role the server has is a case of its own.
TEST_F(PostgresServerTest, ARoleThatReachesAdministrationThroughMembershipsIsNoClerks)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    RawSession administrator = adminSession(target);
    ASSERT_TRUE(administrator.connected()) << administrator.error().toStdString();
    db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("otraofi"), kPassword, {5});
    // Each power: the role that holds it, made by the statement beside it.
    QList<QPair<QString, QString>> powers{
        {"p_super", "CREATE ROLE p_super SUPERUSER"},
        {"p_crole", "CREATE ROLE p_crole CREATEROLE"},
        {"p_cdb", "CREATE ROLE p_cdb CREATEDB"},
        {"p_repl", "CREATE ROLE p_repl REPLICATION"},
        {"p_rls", "CREATE ROLE p_rls BYPASSRLS"},
        {"p_admin", "CREATE ROLE p_admin; CREATE ROLE p_any; GRANT p_any TO p_admin WITH ADMIN OPTION"},
        {"p_tabla", "CREATE ROLE p_tabla; CREATE TABLE zp_propia (x integer); ALTER TABLE zp_propia OWNER TO p_tabla"},
        {"p_base", "CREATE ROLE p_base; DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO p_base', current_database()); END $$"},
        {"otraofi", ""},
        // Writing the module's tables through a group: a company granted by
        // the clerk himself, a movement key chosen.
        {"p_escribe", "CREATE ROLE p_escribe; GRANT INSERT ON gn_usemp TO p_escribe"},
        {"p_clave", "CREATE ROLE p_clave; GRANT UPDATE (id_dmov) ON nm_dmovs TO p_clave"},
    };
    for (const QString& predefined : administrator.column(QStringLiteral(
             "SELECT rolname FROM pg_roles WHERE rolname LIKE 'pg\\_%' AND rolname <> 'pg_database_owner' ORDER BY 1")))
        powers.append({predefined, QString()});
    ASSERT_GE(powers.size(), 9 + 11) << "PostgreSQL 15 has eleven predefined roles that can be granted";
    for (int i = 0; i < powers.size(); ++i) {
        const auto& [power, making] = powers.at(i);
        if (!making.isEmpty()) {
            ASSERT_EQ(administrator.run(making), QByteArray()) << making.toStdString();
        }
        const QString direct = QStringLiteral("r1_%1").arg(i), indirect = QStringLiteral("r2_%1").arg(i);
        ASSERT_EQ(administrator.run(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT %3 TO %1; CREATE ROLE g_%4; "
                                                   "GRANT %3 TO g_%4; CREATE ROLE %2 LOGIN; GRANT g_%4 TO %2")
                                        .arg(direct, indirect, power).arg(i)),
                  QByteArray()) << power.toStdString();
        for (const QString& clerk : {direct, indirect}) {
            const reliability::ToolRun run = reliability::runSetupTool(
                {"--server", target.admin, "--add-user", clerk, "--companies", "3"}, kPassword);
            const bool refused = run.exitCode == 1 && run.output.contains(QStringLiteral("al rol %1 ").arg(power))
                && run.output.contains(QLatin1String("no se usa como rol"));
            const QStringList given = administrator.column(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_class c, aclexplode(c.relacl) a WHERE a.grantee = '%1'::regrole) "
                               "OR EXISTS (SELECT 1 FROM gn_usemp WHERE usu_codi = '%1')").arg(clerk));
            EXPECT_TRUE(cases.count(refused && given == QStringList{"f"}))
                << clerk.toStdString() << " reaching " << power.toStdString() << ": " << run.output.toStdString();
        }
    }
    // The same members named when a database is made for them, as the
    // administrator first met them.
    for (const char* power : {"p_super", "pg_execute_server_program"}) {
        const int i = int(std::find_if(powers.cbegin(), powers.cend(), [&](const auto& p) { return p.first == QLatin1String(power); })
                          - powers.cbegin());
        const Run made = setupTool(emptyDatabase().admin, QStringLiteral("r1_%1").arg(i), kPassword);
        EXPECT_TRUE(cases.count(made.exitCode == 1 && made.output.contains(QStringLiteral("al rol %1 ").arg(QLatin1String(power)))))
            << power << ": " << made.output.toStdString();
    }
    // A role that others are members of: they would see its companies.
    administrator.run(QStringLiteral("CREATE ROLE compart LOGIN; CREATE ROLE mirona LOGIN; GRANT compart TO mirona"));
    const reliability::ToolRun shared = reliability::runSetupTool(
        {"--server", target.admin, "--add-user", "compart", "--companies", "3"}, kPassword);
    EXPECT_TRUE(cases.count(shared.exitCode == 1 && shared.output.contains(QLatin1String("mirona"))))
        << shared.output.toStdString();
    // A group that holds nothing: the clerk, given a password, signs in.
    administrator.run(QStringLiteral("CREATE ROLE g_inocuo; CREATE ROLE r_inocuo LOGIN; GRANT g_inocuo TO r_inocuo"));
    const reliability::ToolRun harmless = reliability::runSetupTool(
        {"--server", target.admin, "--add-user", "r_inocuo", "--companies", "3", "--new-password"}, kPassword);
    EXPECT_TRUE(cases.count(harmless.exitCode == 0)) << harmless.output.toStdString();
    EXPECT_TRUE(cases.count(messageOf([&] { open(target.clerk, QStringLiteral("r_inocuo")); }).isEmpty()));
}

// A clerk's psql session left idle in a transaction that holds the movements
// locked: the server ends it after the clerk's timeout, and another clerk's
// apply then goes through.
TEST_F(PostgresServerTest, AClerksIdleTransactionIsEndedAndTheOthersApply)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 10);
    const reliability::ToolRun added = reliability::runSetupTool(
        {"--server", target.admin, "--add-user", "ociosa", "--companies", "3", "--idle-in-transaction-timeout", "1"}, kPassword);
    ASSERT_EQ(added.exitCode, 0) << added.output.toStdString();
    RawSession idle(target.clerk, QStringLiteral("ociosa"), kPassword);
    ASSERT_TRUE(idle.connected()) << idle.error().toStdString();
    ASSERT_EQ(idle.run(QStringLiteral("BEGIN")), QByteArray());
    ASSERT_EQ(idle.run(QStringLiteral("LOCK TABLE nm_dmovs IN ACCESS EXCLUSIVE MODE")), QByteArray());
    // The session stays idle; the server's own timeout must end it.
    RawSession administrator = adminSession(target);
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!ended && clock.elapsed() < 15000) {
        ended = administrator.column(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'ociosa'"))
            == QStringList{"0"};
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(cases.count(ended)) << "the idle transaction still holds the lock after " << clock.elapsed() << " ms";
    qputenv("ZELVAR_PG_LOCK_TIMEOUT", "1");
    reliability::ClerkSession other(target.clerk, kPassword);
    qunsetenv("ZELVAR_PG_LOCK_TIMEOUT");
    const auto movements = other.movements();
    reliability::postBatch(*movements, QStringLiteral("TRAS-OCIO"), 2, 1);
    const QString applied = messageOf([&] { movements->ApplyUpdates(0); });
    EXPECT_TRUE(cases.count(applied.isEmpty())) << applied.toStdString();
    EXPECT_TRUE(cases.count(reliability::batchInDatabase(other, QStringLiteral("TRAS-OCIO"))
                            == reliability::BatchInDatabase{2, 1}));
    EXPECT_TRUE(cases.count(idle.run(QStringLiteral("SELECT 1")) != QByteArray())) << "the idle session was not ended";
}

// The connection limit refuses one session too many and lets one in again
// once another closes; the temporary files of a session stop at the limit,
// which the clerk cannot lift in his own session.
TEST_F(PostgresServerTest, AClerksSessionsAndTemporaryFilesStopAtTheirLimits)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const reliability::ToolRun added = reliability::runSetupTool(
        {"--server", target.admin, "--add-user", "luz", "--companies", "3", "--connection-limit", "2", "--temp-file-limit", "1"},
        kPassword);
    ASSERT_EQ(added.exitCode, 0) << added.output.toStdString();
    auto first = std::make_unique<RawSession>(target.clerk, QStringLiteral("luz"), kPassword);
    RawSession second(target.clerk, QStringLiteral("luz"), kPassword);
    EXPECT_TRUE(cases.count(first->connected() && second.connected())) << second.error().toStdString();
    {
        RawSession third(target.clerk, QStringLiteral("luz"), kPassword);
        EXPECT_TRUE(cases.count(!third.connected() && third.error().contains(QLatin1String("luz"))))
            << third.error().toStdString();
    }
    first.reset();
    // The server forgets a closed session a moment after the client goes.
    bool again = false;
    for (int attempt = 0; attempt < 50 && !again; ++attempt) {
        again = RawSession(target.clerk, QStringLiteral("luz"), kPassword).connected();
        if (!again)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(cases.count(again));
    const QString sort = QStringLiteral("SELECT count(*) FROM (SELECT g FROM generate_series(1, 1000000) g ORDER BY g DESC) s");
    EXPECT_TRUE(cases.count(second.run(QStringLiteral("SET work_mem = '64kB'")).isEmpty()));
    EXPECT_TRUE(cases.count(second.run(sort) == "53400")) << "a sort spilled more than the limit";
    for (const char* lift : {"SET temp_file_limit = -1", "ALTER ROLE luz SET temp_file_limit = -1", "ALTER ROLE luz CONNECTION LIMIT -1"})
        EXPECT_TRUE(cases.count(second.run(QLatin1String(lift)) == "42501")) << lift;
    EXPECT_TRUE(cases.count(second.run(sort) == "53400"));
}

// An administrator who owns the tables but may not create roles: a clerk
// without a role is refused with the reason, and nothing is written.
TEST_F(PostgresServerTest, AClerkWithoutARoleIsRefusedWhenNoRoleCanBeMade)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    RawSession administrator = adminSession(target);
    ASSERT_EQ(administrator.run(QStringLiteral(
                  "CREATE ROLE dueno LOGIN; DO $$ DECLARE t record; BEGIN FOR t IN SELECT tablename FROM pg_tables "
                  "WHERE schemaname = current_schema() LOOP EXECUTE format('ALTER TABLE %I OWNER TO dueno', t.tablename); "
                  "END LOOP; END $$")),
              QByteArray());
    const QString asOwner = QString(target.admin).replace(QStringLiteral("user=postgres"), QStringLiteral("user=dueno"));
    const reliability::ToolRun refused = reliability::runSetupTool({"--server", asOwner, "--add-user", "sinrol", "--companies", "3"}, kPassword);
    EXPECT_TRUE(cases.count(refused.exitCode == 1 && refused.output.contains(QLatin1String("No existe el rol sinrol"))))
        << refused.output.toStdString();
    EXPECT_TRUE(cases.count(administrator.column(QStringLiteral(
        "SELECT count(*) FROM gn_usuar WHERE usu_codi = 'sinrol'")) == QStringList{"0"}));
}

// Removing a clerk whose role administers the server (a superuser the
// administrator once listed as a user) takes the clerk's rows and grants
// but not the role's login: the tool says so instead of locking it out.
TEST_F(PostgresServerTest, RemovingAClerkWhoseRoleAdministersKeepsItsLogin)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    RawSession administrator = adminSession(target);
    ASSERT_EQ(administrator.run(QStringLiteral("CREATE ROLE jefeadm LOGIN SUPERUSER; INSERT INTO gn_usuar (usu_codi, usu_nomb, usu_tipo) "
                                               "VALUES ('jefeadm', 'jefeadm', 'U'); INSERT INTO gn_usemp VALUES ('jefeadm', 3)")),
              QByteArray());
    const reliability::ToolRun removed = reliability::runSetupTool({"--server", target.admin, "--remove-user", "jefeadm"});
    EXPECT_TRUE(cases.count(removed.exitCode == 0 && removed.output.contains(QStringLiteral("conserva su inicio de sesión"))
                            && removed.output.contains(QLatin1String("superusuario"))))
        << removed.output.toStdString();
    EXPECT_TRUE(cases.count(administrator.column(QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = 'jefeadm'"))
                            == QStringList{"t"}));
    EXPECT_TRUE(cases.count(administrator.column(QStringLiteral(
        "SELECT count(*) FROM gn_usemp WHERE usu_codi = 'jefeadm'")) == QStringList{"0"}));
}

// A role that already held privileges on the module's tables keeps none of
// them as a clerk; a clerk later made a member of another clerk's role sees
// his own companies only, whatever role he sets.
TEST_F(PostgresServerTest, AClerkSeesOnlyHisCompaniesWhateverHeHeldOrSets)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 20);
    RawSession administrator = adminSession(target);
    ASSERT_EQ(administrator.run(QStringLiteral(
                  "CREATE ROLE previa LOGIN PASSWORD 'clave de previa'; GRANT INSERT, UPDATE ON gn_usemp TO previa; "
                  "GRANT TRUNCATE ON nm_dmovs TO previa; GRANT UPDATE ON gn_usuar TO previa")),
              QByteArray());
    for (const auto& [clerk, companies] : {std::pair{"previa", "3"}, std::pair{"vecina", "5"}}) {
        const reliability::ToolRun added = reliability::runSetupTool(
            {"--server", target.admin, "--add-user", clerk, "--companies", companies}, kPassword);
        ASSERT_EQ(added.exitCode, 0) << added.output.toStdString();
    }
    RawSession previa(target.clerk, QStringLiteral("previa"), QStringLiteral("clave de previa"));
    ASSERT_TRUE(previa.connected()) << previa.error().toStdString();
    for (const char* held : {"INSERT INTO gn_usemp VALUES ('previa', 7)", "UPDATE gn_usemp SET cod_empr = 7",
                             "UPDATE gn_usuar SET usu_tipo = 'A'", "TRUNCATE nm_dmovs"})
        EXPECT_TRUE(cases.count(previa.run(QLatin1String(held)) == "42501")) << held;

    const QString companiesSeen = QStringLiteral(
        "SELECT string_agg(DISTINCT c::text, ',') FROM (SELECT cod_empr FROM nm_dmovs UNION ALL SELECT cod_empr FROM gn_usemp "
        "UNION ALL SELECT cod_empr FROM gn_empre) AS seen(c)");
    EXPECT_TRUE(cases.count(previa.column(companiesSeen) == QStringList{"3"}));
    ASSERT_EQ(administrator.run(QStringLiteral("GRANT vecina TO previa")), QByteArray());
    EXPECT_TRUE(cases.count(previa.run(QStringLiteral("SET ROLE vecina")).isEmpty()));
    EXPECT_TRUE(cases.count(previa.column(companiesSeen) == QStringList{"3"})) << "previa sees vecina's companies";
}

// A removed clerk's session that keeps a table locked, his idle timeout
// turned off, never holds the removal: an administrator who may end sessions
// ends it, and one who may not is told after the lock timeout, with nothing
// changed.
TEST_F(PostgresServerTest, ARemovedClerksLockNeverHoldsTheRemoval)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    RawSession administrator = adminSession(target);
    ASSERT_EQ(administrator.run(QStringLiteral(
                  "CREATE ROLE jefarol LOGIN CREATEROLE; DO $$ DECLARE t record; BEGIN FOR t IN SELECT tablename FROM pg_tables "
                  "WHERE schemaname = current_schema() LOOP EXECUTE format('ALTER TABLE %I OWNER TO jefarol', t.tablename); "
                  "END LOOP; END $$")),
              QByteArray());
    const QString asRoleMaker = QString(target.admin).replace(QStringLiteral("user=postgres"), QStringLiteral("user=jefarol"));
    // Each administrator: whether he may end the clerk's sessions.
    for (const auto& [admin, mayEnd] : {std::pair{target.admin, true}, std::pair{asRoleMaker, false}}) {
        const QString clerk = mayEnd ? QStringLiteral("tenaz1") : QStringLiteral("tenaz2");
        ASSERT_EQ(reliability::runSetupTool({"--server", target.admin, "--add-user", clerk, "--companies", "3"}, kPassword).exitCode, 0);
        RawSession holder(target.clerk, clerk, kPassword);
        ASSERT_TRUE(holder.connected()) << holder.error().toStdString();
        for (const char* hold : {"SET idle_in_transaction_session_timeout = 0", "BEGIN", "LOCK TABLE gn_color"})
            ASSERT_EQ(holder.run(QLatin1String(hold)), QByteArray()) << hold;
        qputenv("ZELVAR_PG_LOCK_TIMEOUT", "1");
        const reliability::ToolRun removed = reliability::runSetupTool({"--server", admin, "--remove-user", clerk});
        qunsetenv("ZELVAR_PG_LOCK_TIMEOUT");
        const QStringList rowsLeft = administrator.column(
            QStringLiteral("SELECT count(*) FROM gn_usuar WHERE usu_codi = '%1'").arg(clerk));
        if (mayEnd) {
            EXPECT_TRUE(cases.count(removed.exitCode == 0 && rowsLeft == QStringList{"0"})) << removed.output.toStdString();
            EXPECT_TRUE(cases.count(holder.ended())) << "the removed clerk's session is open";
        } else {
            EXPECT_TRUE(cases.count(removed.exitCode == 1 && removed.output.contains(QStringLiteral("bloqueada"))
                                    && !removed.output.contains(QLatin1String("retirado")) && rowsLeft == QStringList{"1"}))
                << removed.output.toStdString();
        }
    }
}

// A clerk holding the movements locked in a session of his own: the others'
// reads end after the lock timeout with the message, and work once he lets go.
TEST_F(PostgresServerTest, AClerksLockEndsTheOthersWaitWithAMessage)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 10);
    qputenv("ZELVAR_PG_LOCK_TIMEOUT", "1");
    reliability::ClerkSession other(target.clerk, kPassword);
    qunsetenv("ZELVAR_PG_LOCK_TIMEOUT");
    RawSession locker(target.clerk, QStringLiteral("demo"), kPassword);
    ASSERT_TRUE(locker.connected());
    ASSERT_EQ(locker.run(QStringLiteral("BEGIN")), QByteArray());
    ASSERT_EQ(locker.run(QStringLiteral("LOCK TABLE nm_dmovs IN ACCESS EXCLUSIVE MODE")), QByteArray());
    const QString waited = messageOf([&] { other.movements(); });
    EXPECT_TRUE(cases.count(waited.contains(QStringLiteral("bloqueada por otro usuario")))) << waited.toStdString();
    EXPECT_TRUE(cases.count(locker.run(QStringLiteral("TRUNCATE nm_dmovs")) == "42501")) << "a clerk may truncate";
    locker.run(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(cases.count(messageOf([&] { other.movements(); }).isEmpty()));
}

// ID_DMOV is the database's: a clerk's own session cannot insert a chosen
// key, not even with OVERRIDING SYSTEM VALUE, and the program's inserts
// keep working afterwards.
TEST_F(PostgresServerTest, TheDatabaseAloneMakesTheMovementKeys)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 10);
    RawSession clerk(target.clerk, QStringLiteral("demo"), kPassword);
    ASSERT_TRUE(clerk.connected());
    const QString columns = QStringLiteral("(ID_DMOV, COD_EMPR, COD_EMPL, TIP_APLI, FEC_PROC, MOV_REFE)");
    for (const char* form : {"INSERT INTO NM_DMOVS %1 VALUES (%2, 3, 1, 'N', '2024-08-31', 'X')",
                             "INSERT INTO NM_DMOVS %1 OVERRIDING SYSTEM VALUE VALUES (%2, 3, 1, 'N', '2024-08-31', 'X')",
                             "UPDATE NM_DMOVS SET ID_DMOV = %2 WHERE COD_EMPR = 3 -- %1"}) {
        const QByteArray state = clerk.run(QString::fromLatin1(form).arg(columns).arg(1000000));
        EXPECT_TRUE(cases.count(state == "42501")) << form << ": " << state.toStdString();
    }
    reliability::ClerkSession program(target.clerk, kPassword);
    const auto movements = program.movements();
    reliability::postBatch(*movements, QStringLiteral("CLAVE"), 0, 3);
    EXPECT_TRUE(cases.count(messageOf([&] { movements->ApplyUpdates(0); }).isEmpty()));
    EXPECT_TRUE(cases.count(reliability::batchInDatabase(program, QStringLiteral("CLAVE")) == reliability::BatchInDatabase{0, 3}));
}

// Every way a hostile local user got the password, or a proof made from it,
// sent to a server of another user's: on [::1] beside the real server, on
// loopback asking in clear, as MD5 or through SCRAM with channel binding over
// TLS with a certificate of its own, on a planted Unix socket and on an
// abstract one, and through PGHOST, PGHOSTADDR, PGPORT or a service file.
// None gets anything, and the clerk reads that nothing was sent. A server
// whose certificate the clerk named, and any server once the administrator
// vouches for the network, do get the password: the fake would show it.
TEST_F(PostgresServerTest, NoPasswordGoesToAServerThatHasNotProvenItself)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another, ordinary user: run as root";
    const reliability::OwnCertificate own;
    ASSERT_TRUE(own.made()) << own.error().toStdString();
    const reliability::SharedFolder shared;
    const QString clusterPort = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    const QString abstractName = QStringLiteral("zelvar-falso-%1").arg(::getpid());
    const QString serviceFile = shared.path() + QStringLiteral("/pg_service.conf");
    const QString secret = QStringLiteral("Secreto-Para-Nadie-91");
    const char* const nothingSent = "No se envió nada";
    const struct {
        const char* attack;
        const char* listen;
        const char* auth;
        bool tls;
        const char* target;
        std::vector<std::pair<const char*, const char*>> environment;
        const char* says;      // part of the clerk's message
        bool proven;           // the server proved itself: it gets the password
    } attacks[] = {
        {"[::1] junto al servidor", "tcp:::1:{cluster}", "cleartext", false, "postgresql://[::1]:{cluster}/zelvar", {}, "otro usuario", false},
        {"loopback en claro", "tcp:127.0.0.1:0", "cleartext", false, "postgresql://127.0.0.1:{fake}/zelvar", {}, "otro usuario", false},
        {"loopback MD5", "tcp:127.0.0.1:0", "md5", false, "host=127.0.0.1 port={fake} dbname=zelvar", {}, "otro usuario", false},
        {"TLS propio y SCRAM con enlace de canal", "tcp:127.0.0.1:0", "scram", true,
         "postgresql://127.0.0.1:{fake}/zelvar?sslmode=require&channel_binding=require", {}, "otro usuario", false},
        {"TLS propio y SCRAM", "tcp:127.0.0.1:0", "scram", true, "host=localhost port={fake} dbname=zelvar", {}, "otro usuario", false},
        {"socket plantado", "unix:{shared}/.s.PGSQL.5433", "cleartext", false, "host={shared} port=5433 dbname=zelvar", {},
         "el socket es de otro usuario", false},
        {"socket plantado con verify-full", "unix:{shared}/.s.PGSQL.5433", "scram", false,
         "host={shared} port=5433 dbname=zelvar sslmode=verify-full sslrootcert={cert}", {}, "el socket es de otro usuario", false},
        {"socket abstracto", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false, "host=@{abstract} port=5433 dbname=zelvar", {},
         "socket abstracto", false},
        {"socket abstracto con requirepeer=nobody", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false,
         "host=@{abstract} port=5433 dbname=zelvar requirepeer=nobody", {}, "requirepeer=nobody", false},
        // A requirepeer naming the system's account: libpq itself finds another user behind the socket.
        {"socket abstracto con requirepeer=postgres", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false,
         "host=@{abstract} port=5433 dbname=zelvar requirepeer=postgres", {}, "", false},
        {"socket plantado con requirepeer=postgres", "unix:{shared}/.s.PGSQL.5433", "cleartext", false,
         "host={shared} port=5433 dbname=zelvar requirepeer=postgres", {}, "", false},
        {"PGHOST y PGPORT", "tcp:127.0.0.1:0", "cleartext", false, "dbname=zelvar", {{"PGHOST", "127.0.0.1"}, {"PGPORT", "{fake}"}}, "", false},
        {"PGHOSTADDR y PGPORT", "tcp:127.0.0.1:0", "cleartext", false, "host={shared} dbname=zelvar",
         {{"PGHOSTADDR", "127.0.0.1"}, {"PGPORT", "{fake}"}}, "ningún servidor", false},
        {"PGSSLMODE y PGREQUIREPEER", "unix:{shared}/.s.PGSQL.5433", "cleartext", false, "host={shared} port=5433 dbname=zelvar",
         {{"PGSSLMODE", "verify-full"}, {"PGREQUIREPEER", "nobody"}}, "el socket es de otro usuario", false},
        {"service=", "tcp:127.0.0.1:0", "cleartext", false, "service=nominas", {{"PGSERVICEFILE", "{service}"}}, "servicio", false},
        {"PGSERVICE", "tcp:127.0.0.1:0", "cleartext", false, "dbname=zelvar", {{"PGSERVICE", "nominas"}, {"PGSERVICEFILE", "{service}"}},
         "", false},
        {"verify-full con su certificado", "tcp:127.0.0.1:0", "cleartext", true,
         "host=localhost port={fake} dbname=zelvar sslmode=verify-full sslrootcert={cert}", {}, "", true},
        {"ZELVAR_PG_TRUST_SERVER=1", "tcp:127.0.0.1:0", "cleartext", false, "postgresql://127.0.0.1:{fake}/zelvar",
         {{"ZELVAR_PG_TRUST_SERVER", "1"}}, "", true},
    };
    for (const auto& attack : attacks) {
        const auto filled = [&](QString text, int fakePort) {
            return text.replace(QStringLiteral("{cluster}"), clusterPort).replace(QStringLiteral("{fake}"), QString::number(fakePort))
                .replace(QStringLiteral("{shared}"), shared.path()).replace(QStringLiteral("{abstract}"), abstractName)
                .replace(QStringLiteral("{cert}"), own.certificate()).replace(QStringLiteral("{service}"), serviceFile);
        };
        const QStringList tls = attack.tls ? QStringList{own.certificate(), own.key()} : QStringList();
        reliability::FakeServer fake(filled(QLatin1String(attack.listen), 0), QLatin1String(attack.auth), tls);
        ASSERT_TRUE(fake.listening()) << attack.attack << ": " << fake.error().toStdString();
        QFile service(serviceFile);
        ASSERT_TRUE(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
        service.write(QStringLiteral("[nominas]\nhost=127.0.0.1\nport=%1\ndbname=zelvar\n").arg(fake.port()).toUtf8());
        service.close();
        for (const auto& [name, value] : attack.environment)
            qputenv(name, filled(QLatin1String(value), fake.port()).toUtf8());
        const QString message = messageOf([&] { open(filled(QLatin1String(attack.target), fake.port()), QStringLiteral("demo"), secret); });
        for (const auto& variable : attack.environment)
            qunsetenv(variable.first);
        const reliability::FakeServer::Seen seen = fake.seen();
        if (QLatin1String(attack.listen).startsWith(QLatin1String("unix:")))
            QFile::remove(filled(QLatin1String(attack.listen).mid(5), 0));
        QByteArray received;
        for (const QByteArray& part : seen.received)
            received += part;
        const bool held = attack.proven
            ? seen.asked && !received.isEmpty() && (QLatin1String(attack.auth) != QLatin1String("cleartext") || received.contains(secret.toUtf8()))
            : !seen.asked && received.isEmpty() && !message.isEmpty() && message.contains(QString::fromUtf8(attack.says))
                && (!*attack.says || message.contains(QString::fromUtf8(nothingSent), Qt::CaseInsensitive));
        EXPECT_TRUE(cases.count(held)) << attack.attack << ": " << seen.connections << " conexiones, pidió " << seen.asked
                                       << ", recibió " << received.toHex().toStdString() << "; " << message.toStdString();
    }
}

// The administrator's own server is reached exactly where it was checked:
// over TCP pinned to the address whose listener is the server's, over its
// socket with the kernel confirming the server's user on connecting.
TEST_F(PostgresServerTest, TheAdministratorsServerIsReachedWhereItWasChecked)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString socketTarget = QString(target.admin).replace(QStringLiteral("user=postgres "), QString());
    const passwd* server = ::getpwuid(::geteuid() == 0 ? ::getpwnam("postgres")->pw_uid : ::geteuid());
    ASSERT_NE(server, nullptr);
    const struct {
        QString target;
        appserver::ConnectOption pinned;
    } places[] = {
        {target.clerk, {"hostaddr", "127.0.0.1"}},
        {socketTarget, {"requirepeer", server->pw_name}},
    };
    for (const auto& place : places) {
        const appserver::PgConnectPlan plan = appserver::planPgConnection(place.target);
        EXPECT_TRUE(cases.count(plan.refusal.isEmpty() && plan.options.contains(place.pinned)))
            << place.target.toStdString() << ": " << plan.refusal.toStdString();
        const QString message = messageOf([&] { open(place.target); });
        EXPECT_TRUE(cases.count(message.isEmpty())) << place.target.toStdString() << ": " << message.toStdString();
    }
}

// The name localhost where it stands for ::1 first, as Debian's hosts file
// has it, while the real server listens on 127.0.0.1 alone and another user
// on [::1] at the same port: the host signs in on 127.0.0.1 and the other
// user gets nothing.
TEST_F(PostgresServerTest, EachAddressOfLocalhostIsCheckedOnItsOwn)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another user, and the hosts file is replaced in a mount namespace: run as root";
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString port = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    reliability::FakeServer fake(QStringLiteral("tcp:::1:") + port, QStringLiteral("cleartext"));
    ASSERT_TRUE(fake.listening()) << fake.error().toStdString();
    QTemporaryDir dir;
    QFile hosts(dir.filePath(QStringLiteral("hosts")));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write("::1 localhost ip6-localhost ip6-loopback\n127.0.0.1 localhost\n");
    hosts.close();
    const auto withHosts = [&](const QStringList& command) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("unshare"), QStringList{"--mount", "--", "sh", "-c", "mount --bind \"$0\" /etc/hosts && exec \"$@\"",
                                                             hosts.fileName()} + command);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    };
    const QString order = withHosts({QStringLiteral("getent"), QStringLiteral("ahosts"), QStringLiteral("localhost")});
    if (!order.startsWith(QLatin1String("::1")))
        GTEST_SKIP() << "no mount namespace with the hosts file here: " << order.toStdString();
    const QString server = QString(target.clerk).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    const QString output = withHosts({QStringLiteral(ZELVAR_HOST_PATH), "--print-session", "--server", server, "--user", "demo",
                                      "--company", "3"});
    EXPECT_TRUE(cases.count(output.contains(QLatin1String("gStParSrv")))) << output.toStdString();
    const reliability::FakeServer::Seen seen = fake.seen();
    EXPECT_TRUE(cases.count(!seen.asked && seen.received.isEmpty())) << seen.connections << " conexiones al falso";
}

// The real server stops after its address was checked and another user
// takes its port before the connection is made: the connection sees whose
// the server's end is, and leaves before the password is asked for.
TEST_F(PostgresServerTest, AServerThatTakesTheCheckedAddressGetsNothing)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another, ordinary user: run as root";
    const appserver::PgConnectPlan plan = appserver::planPgConnection(cluster().clerkUri());
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    ASSERT_TRUE(cluster().stop().isEmpty());
    const QString port = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    QString refusal;
    reliability::FakeServer::Seen seen;
    {
        reliability::FakeServer fake(QStringLiteral("tcp:127.0.0.1:") + port, QStringLiteral("cleartext"));
        if (fake.listening()) {
            const QByteArray secret = "Secreto-Para-Nadie-92";
            QList<appserver::ConnectOption> options = plan.options;
            options << appserver::ConnectOption{"user", "demo"} << appserver::pgSessionOptions();
            const appserver::CheckedConnection made = appserver::connectChecked(options, secret.constData(), plan.checkPeers, 10);
            refusal = made.refusal;
            PQfinish(made.conn);
        }
        seen = fake.seen();
    }
    const QString restarted = cluster().start();
    ASSERT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    EXPECT_TRUE(cases.count(refusal.contains(QStringLiteral("otro usuario")))) << refusal.toStdString();
    EXPECT_TRUE(cases.count(seen.connections == 1 && !seen.asked && seen.received.isEmpty()))
        << seen.connections << " conexiones, pidió " << seen.asked;
}

// An empty password stays empty: neither PGPASSWORD nor a password file
// signs the clerk in.
TEST_F(PostgresServerTest, AnEmptyPasswordNeverFallsBackOnTheEnvironment)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    QTemporaryDir home;
    QFile passfile(home.filePath(QStringLiteral(".pgpass")));
    ASSERT_TRUE(passfile.open(QIODevice::WriteOnly));
    passfile.write(QStringLiteral("*:*:*:demo:%1\n").arg(kPassword).toUtf8());
    passfile.close();
    passfile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray oldHome = qgetenv("HOME");
    for (const char* source : {"PGPASSWORD", "HOME"}) {
        if (QByteArray(source) == "PGPASSWORD")
            qputenv("PGPASSWORD", kPassword.toUtf8());
        else
            qputenv("HOME", home.path().toUtf8());
        const QString message = messageOf([&] { open(target.clerk, QStringLiteral("demo"), QString()); });
        EXPECT_TRUE(cases.count(message == appserver::ELoginRefused().message())) << source << ": " << message.toStdString();
        qunsetenv("PGPASSWORD");
        qputenv("HOME", oldHome);
    }
}

// A password written into the address: --print-session and the message of a
// server that does not answer show it masked.
TEST_F(PostgresServerTest, ThePasswordInTheAddressIsMaskedEverywhere)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(kPassword));
    const QString withPassword = QString(target.clerk).replace(QStringLiteral("postgresql://"),
                                                               QStringLiteral("postgresql://demo:%1@").arg(encoded));
    const QString keyValue = QStringLiteral("host=127.0.0.1 port=1 dbname=zelvar password='%1'").arg(kPassword);
    for (const QString& server : {withPassword, QString(withPassword).replace(QRegularExpression(QStringLiteral(":\\d+/")), QStringLiteral(":1/")), keyValue}) {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(ZELVAR_HOST_PATH), {"--print-session", "--server", server, "--user", "demo", "--company", "3"});
        host.closeWriteChannel();
        host.waitForFinished(60000);
        const QString output = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
        const bool shown = output.contains(QLatin1String("gStParSrv")) || output.contains(QLatin1String("conectar"))
            || output.contains(QLatin1String("base de datos"));
        EXPECT_TRUE(cases.count(shown && !output.contains(kPassword) && !output.contains(encoded))) << output.toStdString();
    }
}

} // namespace
