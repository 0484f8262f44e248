// A clerk's own role on PostgreSQL, with psql's freedom (libpq, any
// statement): an imputed movement is neither changed nor deleted, and a
// statement that touches one changes nothing; every stamp is the server's,
// whatever the statement or the session's settings say; a note names who
// wrote it; the history holds each change, is read only within the clerk's
// companies, and is written by nobody but the triggers; and a history that
// cannot be written fails the whole change.
#include "db/ClerkAccounts.h"
#include "db/CreateDatabase.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/RawSession.h"

#include <QRegularExpression>

using namespace servertest;
using reliability::RawSession;

namespace {

// The whole primary message is compared with this text, and it is expected for a refused UPDATE as
// well as a refused DELETE, although its words speak only of deleting.
const QString kImputed = QStringLiteral("No se puede eliminar el registro si se encuentra en estado Imputado");

// Each test works from two sides on a target made fresh for it: the administrator's connection
// prepares rows and reads back what was stored, while the clerk's RawSession runs the statements
// under test. Reading back as administrator keeps the clerk's session settings and company limits
// out of the results.
class RecordRulesTest : public testing::Test {
protected:
    // "otra" is granted company 3 alone, which the history test needs: "demo" also works in
    // company 5, so the two clerks must see different rows.
    void SetUp() override
    {
        target = Targets::shared().fresh(Kind::Postgres, 40);
        db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("otra"), kPassword, {3});
    }

    QList<QStringList> admin(const QString& sql, const QStringList& params = {})
    {
        return db::openWriter(target.admin, false)->run(sql, params);
    }
    QString adminValue(const QString& sql, const QStringList& params = {})
    {
        // No row gives an empty string here, since value(0) falls back to an empty list and then
        // an empty text. Tests use this to see that a movement is gone. Trimming drops padding
        // around the stored value.
        return admin(sql, params).value(0).value(0).trimmed();
    }
    // A failed connection is recorded with EXPECT, because ASSERT cannot be used in a function
    // that returns a value; the session is handed back even then.
    std::unique_ptr<RawSession> clerk(const QString& user = QStringLiteral("demo"))
    {
        auto session = std::make_unique<RawSession>(target.clerk, user, kPassword);
        EXPECT_TRUE(session->connected()) << session->error().toStdString();
        return session;
    }
    // A movement of company 3 with the state given, by its key; the owner
    // (the payroll) may set any state.
    QString movementIn(const QString& state, int nth)
    {
        // OFFSET counts the rows that are left, so deletions between calls shift it. With rising
        // nth no movement comes up twice: once row 1 is deleted, nth 2 lands on the original row
        // 3.
        const QString key = adminValue(QStringLiteral("SELECT ID_DMOV FROM NM_DMOVS WHERE COD_EMPR = 3 ORDER BY ID_DMOV "
                                                      "OFFSET %1 LIMIT 1").arg(nth));
        // The known description lets a test tell an untouched row from a changed one. This update
        // may leave history of its own, so callers count the history after calling movementIn, not
        // before.
        admin(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = $1, MOV_DESC = 'ORIGINAL' WHERE ID_DMOV = $2"),
              {state, key});
        return key;
    }
    // The movement's changes and the rows of its deletion in the history.
    QString historyRows(const QString& key)
    {
        // One change writes a row for each field it records, all with the same NRO_CAMB, hence the
        // DISTINCT. The answer reads "changes|deletion rows", for example "3|27".
        return adminValue(QStringLiteral("SELECT count(DISTINCT NRO_CAMB) || '|' || count(*) FILTER (WHERE HIS_OPER = 'B') "
                                         "FROM NM_HMOVS WHERE ID_DMOV = $1"),
                          {key});
    }

    Targets::Target target;
};

TEST_F(RecordRulesTest, OnlyAMovementStoredExactlyImputedIsRefusedAndAStatementTouchingOneChangesNothing)
{
    // Only the exact "S" is refused. The others are near misses: lower case, empty, another
    // letter, and NULL, which in SQL compares as neither equal nor different.
    const struct {
        QString state;   // a null QString: NULL
        bool refused;
    } cases[] = {{"S", true}, {"N", false}, {"", false}, {"s", false}, {"X", false}, {QString(), false}};
    const auto session = clerk();
    int nth = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.state.isNull() ? "NULL" : row.state.toStdString());
        const QString key = movementIn(row.state, nth++);
        const QString history = historyRows(key);
        // The UPDATE also tries to set the state to N, so a rule that looked only at the new state
        // would let it through. It runs before the DELETE because an allowed DELETE leaves no row
        // to update.
        for (const QString& statement : {QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N', MOV_DESC = 'CAMBIADO' WHERE ID_DMOV = %1"),
                                         QStringLiteral("DELETE FROM NM_DMOVS WHERE ID_DMOV = %1")}) {
            // Outside a transaction block each statement commits or rolls back alone, so a refusal
            // does not spoil the next one. P0001 is the SQLSTATE of an exception raised in
            // PL/pgSQL.
            const QByteArray state = session->run(statement.arg(key));
            EXPECT_EQ(state, row.refused ? QByteArray("P0001") : QByteArray()) << statement.toStdString();
            if (row.refused) {
                EXPECT_EQ(session->message(), kImputed);
            }
        }
        // An UPDATE or DELETE that matches no row also succeeds, so the stored row is checked too:
        // intact if refused, absent otherwise.
        const QString left = adminValue(QStringLiteral("SELECT MOV_DESC || '|' || EST_MOVI FROM NM_DMOVS WHERE ID_DMOV = $1"), {key});
        EXPECT_EQ(left, row.refused ? QStringLiteral("ORIGINAL|S") : QString());
        // A refused pair leaves the history as it was. An allowed pair adds two changes, the
        // UPDATE and the DELETE, and the deletion has 27 rows: "1|0" would become "3|27".
        EXPECT_EQ(historyRows(key), row.refused ? history : QStringLiteral("%1|27").arg(history.section(u'|', 0, 0).toInt() + 2));
    }
    // One statement over a pending and an imputed movement: neither changes.
    const QString pending = movementIn(QStringLiteral("N"), nth++), imputed = movementIn(QStringLiteral("S"), nth++);
    const QString history = historyRows(pending);
    // PostgreSQL may already have changed the pending row when the imputed one raises the error;
    // the failed statement undoes that change together with its history rows.
    EXPECT_EQ(session->run(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = 'LOS DOS' WHERE ID_DMOV IN (%1, %2)").arg(pending, imputed)),
              QByteArray("P0001"));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT count(*) FROM NM_DMOVS WHERE MOV_DESC = 'LOS DOS'")), QStringLiteral("0"));
    EXPECT_EQ(historyRows(pending), history);
}

TEST_F(RecordRulesTest, EveryStampIsTheServersWhateverTheStatementOrTheSessionSays)
{
    const auto session = clerk();
    // Each setting could distort a stamp or its text: a zone 14 hours ahead of UTC, day-first
    // dates, doubles cut to a few digits, and temporary objects found before those in public.
    for (const char* setting : {"SET TimeZone = 'Pacific/Kiritimati'", "SET DateStyle = 'SQL, DMY'",
                                "SET extra_float_digits = -10", "SET search_path = pg_temp, public"})
        ASSERT_EQ(session->run(QLatin1String(setting)), QByteArray()) << setting;
    // Gives "user|mark|true" when the stored time is within 120 seconds of the server's clock as
    // the administrator's session reads it. Joined to text, a boolean is spelled "true", not "t".
    const QString stamp = QStringLiteral(
        "SELECT ACT_USUA || '|' || ACT_ESTA || '|' || (abs(extract(epoch FROM ACT_HORA - LOCALTIMESTAMP)) < 120) "
        "FROM NM_DMOVS WHERE MOV_REFE = 'FORJA'");
    // The user, time and mark are all forged. The sum of 0.1 and 0.2 as doubles needs 17 digits to
    // be written exactly; under the session's setting it would read 0.3.
    ASSERT_EQ(session->run(QStringLiteral("INSERT INTO public.NM_DMOVS (COD_EMPR, COD_EMPL, ACT_USUA, ACT_HORA, ACT_ESTA, "
                                          "VAL_TRAN, MOV_REFE) VALUES (3, 4242, 'otra', '01/01/2001 00:00:00', 'Z', "
                                          "CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION), 'FORJA')")),
              QByteArray()) << session->message().toStdString();
    EXPECT_EQ(adminValue(stamp), QStringLiteral("demo|A|true"));
    const QString key = adminValue(QStringLiteral("SELECT ID_DMOV FROM NM_DMOVS WHERE MOV_REFE = 'FORJA'"));
    // The history in its own forms, not the session's: every digit, ISO dates.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT HIS_NUEV FROM NM_HMOVS WHERE ID_DMOV = $1 AND HIS_CAMP = 'VAL_TRAN'"), {key}),
              QStringLiteral("0.30000000000000004"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(adminValue(QStringLiteral("SELECT HIS_NUEV FROM NM_HMOVS WHERE ID_DMOV = $1 AND HIS_CAMP = 'ACT_HORA'"),
                                      {key}))
                    .hasMatch());
    // DISTINCT folds equal values, so a single "demoA" means that every history row of the insert
    // has that user and operation; any other would follow after a comma.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT string_agg(DISTINCT HIS_USUA || HIS_OPER, ',') FROM NM_HMOVS WHERE ID_DMOV = $1"), {key}),
              QStringLiteral("demoA"));

    ASSERT_EQ(session->run(QStringLiteral("UPDATE public.NM_DMOVS SET ACT_USUA = 'otra', ACT_HORA = '01/01/2001', "
                                          "ACT_ESTA = 'X', MOV_DESC = 'FORJADO' WHERE MOV_REFE = 'FORJA'")),
              QByteArray());
    EXPECT_EQ(adminValue(stamp), QStringLiteral("demo|M|true"));
    // Only fields whose stored value changed are listed. ACT_USUA is absent because the forged
    // "otra" was replaced by "demo", which was there already, while ACT_ESTA went from A to M.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT string_agg(HIS_CAMP, ',' ORDER BY HIS_CAMP) FROM NM_HMOVS "
                                        "WHERE ID_DMOV = $1 AND HIS_OPER = 'M'"), {key}),
              QStringLiteral("ACT_ESTA,MOV_DESC")) << "the time may or may not have moved on: a second at most";

    // A note names who wrote it, the first time and every time after.
    const auto other = clerk(QStringLiteral("otra"));
    ASSERT_EQ(other->run(QStringLiteral("INSERT INTO public.GN_NOTAS (COD_EMPR, NOT_TEXT, ACT_USUA) VALUES (3, 'de otra', 'demo')")),
              QByteArray());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT ACT_USUA FROM GN_NOTAS WHERE NOT_TEXT = 'de otra'")), QStringLiteral("otra"));
    // The names are crossed in both statements: "otra" claims to be "demo", then "demo" claims to
    // be "otra", so a name taken from the statement would show either time.
    ASSERT_EQ(session->run(QStringLiteral("UPDATE public.GN_NOTAS SET NOT_TEXT = 'reescrita', ACT_USUA = 'otra' "
                                          "WHERE NOT_TEXT = 'de otra'")),
              QByteArray());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT ACT_USUA FROM GN_NOTAS WHERE NOT_TEXT = 'reescrita'")), QStringLiteral("demo"));
}

TEST_F(RecordRulesTest, AClerkReadsTheHistoryOfHisCompaniesOnlyAndNeitherWritesItNorTurnsTheRulesOff)
{
    const auto session = clerk();
    // Puts history in both companies first; without rows in company 5, finding none as "otra"
    // would prove nothing. Imputed movements are left out because their update would be refused.
    for (const char* company : {"3", "5"})
        ASSERT_EQ(session->run(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = 'VISTO' WHERE ID_DMOV = (SELECT min(ID_DMOV) "
                                              "FROM NM_DMOVS WHERE COD_EMPR = %1 AND EST_MOVI <> 'S')").arg(QLatin1String(company))),
                  QByteArray());
    const auto other = clerk(QStringLiteral("otra"));
    // A refused SELECT would give an empty list, not "0", so this asks that the read be allowed
    // and the other companies' rows be hidden.
    EXPECT_EQ(other->column(QStringLiteral("SELECT count(*) FROM NM_HMOVS WHERE COD_EMPR <> 3")), QStringList{"0"});
    EXPECT_NE(other->column(QStringLiteral("SELECT count(*) FROM NM_HMOVS WHERE COD_EMPR = 3")), QStringList{"0"});
    EXPECT_NE(session->column(QStringLiteral("SELECT count(*) FROM NM_HMOVS WHERE COD_EMPR = 5")), QStringList{"0"});

    const QString total = adminValue(QStringLiteral("SELECT count(*) || '|' || sum(length(HIS_USUA)) FROM NM_HMOVS"));
    // These try to write the history directly, disable or drop a trigger, replace or redirect its
    // function, stop ordinary triggers through the replication role, and use up a change number.
    // 42501 means insufficient privilege, so the refusal must come from the role's rights, not
    // from a rule's exception.
    const char* const refused[] = {
        "INSERT INTO NM_HMOVS (NRO_CAMB, ID_DMOV, COD_EMPR, HIS_OPER, HIS_CAMP, HIS_HORA) VALUES (1, 1, 3, 'M', 'MOV_DESC', now())",
        "UPDATE NM_HMOVS SET HIS_USUA = 'otra'",
        "DELETE FROM NM_HMOVS",
        "TRUNCATE NM_HMOVS",
        "ALTER TABLE NM_DMOVS DISABLE TRIGGER zelvar_reglas",
        "DROP TRIGGER zelvar_historial ON NM_DMOVS",
        "CREATE OR REPLACE FUNCTION zelvar_nm_dmovs_reglas() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$",
        "ALTER FUNCTION zelvar_nm_dmovs_historial() SET search_path = pg_temp",
        "SET session_replication_role = replica",
        "SELECT nextval('nm_hmovs_cambio')",
    };
    for (const char* statement : refused)
        EXPECT_EQ(session->run(QLatin1String(statement)), QByteArray("42501")) << statement;
    EXPECT_EQ(adminValue(QStringLiteral("SELECT count(*) || '|' || sum(length(HIS_USUA)) FROM NM_HMOVS")), total);
}

// The history full, or refused its rows: the change is refused with it.
TEST_F(RecordRulesTest, AHistoryThatCannotBeWrittenFailsTheWholeChange)
{
    // Prepared before the constraint is added, so that any history from the preparing update is
    // not itself refused.
    const QString key = movementIn(QStringLiteral("N"), 0);
    const QString movements = adminValue(QStringLiteral("SELECT count(*) FROM NM_DMOVS"));
    // NOT VALID spares the rows already there but still checks new ones, so a history row numbered
    // 1 fails 1 < 0. Without it the ALTER would fail on existing rows with such numbers.
    admin(QStringLiteral("ALTER TABLE NM_HMOVS ADD CONSTRAINT sin_lugar CHECK (ID_HMOV < 0) NOT VALID"));
    const auto session = clerk();
    // 23514 is a check violation. It comes from NM_HMOVS, which the clerk's statement never names,
    // so it shows the trigger's failure reaching the clerk.
    EXPECT_EQ(session->run(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = 'SIN HISTORIA' WHERE ID_DMOV = %1").arg(key)),
              QByteArray("23514"));
    EXPECT_EQ(session->run(QStringLiteral("INSERT INTO NM_DMOVS (COD_EMPR, MOV_REFE) VALUES (3, 'SIN HISTORIA')")),
              QByteArray("23514"));
    EXPECT_EQ(session->run(QStringLiteral("DELETE FROM NM_DMOVS WHERE ID_DMOV = %1").arg(key)), QByteArray("23514"));
    // The row is looked up by key as well as counted, because an insert and a delete that both
    // went through would leave the count unchanged.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT MOV_DESC FROM NM_DMOVS WHERE ID_DMOV = $1"), {key}), QStringLiteral("ORIGINAL"));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT count(*) FROM NM_DMOVS")), movements);
}

} // namespace
