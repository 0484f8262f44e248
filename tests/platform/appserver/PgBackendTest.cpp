// The PostgreSQL backend's own guarantees: row-level security narrows every
// statement to the granted companies, a stopped server fails an apply that
// succeeds once the server is back, and the edits of an apply, sent
// together, are each decided on their own and fail together on an error.
#include "tests/platform/appserver/BackendTargets.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>

using namespace servertest;

namespace {

// Each test gets a new fixture, so it has its own Targets and with it its own cluster, started on
// first use, rather than the one from Targets::shared(). A test may therefore stop the server
// without disturbing the others.
class PgBackendTest : public testing::Test {
protected:
    void SetUp() override { target = targets.fresh(Kind::Postgres); }
    Targets targets;
    Targets::Target target;
};

TEST_F(PgBackendTest, FreeStatementsSeeOnlyTheGrantedCompanies)
{
    // The grant is written through the administrator's target, while luis then logs in through the
    // clerk's. Company 5 is the only one granted.
    db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("luis"), kPassword, {5});
    const auto luis = open(target.clerk, QStringLiteral("luis"));
    // None of these has a WHERE clause, so the narrowing has to come from the database. DISTINCT
    // folds the visible rows into one for each company: a single row holding 5 means that no other
    // company shows, and an empty answer fails as well.
    const char* const statements[] = {
        "SELECT DISTINCT COD_EMPR FROM NM_DMOVS",
        "SELECT DISTINCT COD_EMPR FROM NM_CONCE",
        "SELECT DISTINCT EMP_CODI FROM IC_ARBOL",
        "SELECT DISTINCT COD_EMPR FROM GN_EMPRE",
        "SELECT DISTINCT COD_EMPR FROM GN_USEMP",
    };
    for (const char* sql : statements) {
        const auto rows = read(*luis, QStringLiteral("DtsPTemporal"), QLatin1String(sql));
        ASSERT_EQ(rows.rows.size(), 1) << sql;
        EXPECT_EQ(rows.rows.at(0).at(0).toInt(), 5) << sql;
    }
    // Not even the company's own provider statement reaches company 3.
    EXPECT_TRUE(read(*luis, QStringLiteral("DtsPNmConce"), {}, company(3)).rows.isEmpty());
    // This table is refused with an exception, unlike those above, which answer with fewer rows.
    EXPECT_THROW(read(*luis, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_USUAR")), rtl::Exception);
}

TEST_F(PgBackendTest, AClerkCannotWriteAMovementOfAnotherCompany)
{
    db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("luis"), kPassword, {5});
    const auto luis = open(target.clerk, QStringLiteral("luis"));
    Movements rows = movements(*luis);
    ASSERT_FALSE(rows.values.isEmpty());
    const int empresa = [&] {
        for (int i = 0; i < rows.columns.size(); ++i)
            if (rows.columns.at(i).name.compare(QLatin1String("COD_EMPR"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // The row itself belongs to company 5 and luis may see it; what must be refused is the new
    // value, which would move it to company 3.
    EXPECT_THROW(luis->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(rows, {modify(rows, 0, {{"COD_EMPR", 3}})})),
                 rtl::Exception);
    EXPECT_EQ(movements(*luis).values.at(0).at(empresa).toInt(), 5);
}

TEST_F(PgBackendTest, AMissingDatabaseIsNotReportedAsARefusedLogin)
{
    QString missing = target.clerk;
    // Swaps only the last part of the clerk's address, for example /t1, so the same login reaches
    // the same server and the database name is the one thing wrong.
    missing.replace(QRegularExpression(QStringLiteral("/[^/]+$")), QStringLiteral("/no_existe"));
    try {
        open(missing);
        ADD_FAILURE() << "a missing database opened";
    } catch (const rtl::Exception& error) {
        // Both failures would throw, so only the start of the message tells a failed connection
        // from a refused login.
        EXPECT_TRUE(error.message().startsWith(QLatin1String("No se puede conectar"))) << error.message().toStdString();
    }
}

TEST_F(PgBackendTest, AnApplyWhileTheServerIsStoppedFailsAndLaterSucceeds)
{
    // The session is opened and the rows are read while the server still runs; the same session
    // and the same delta are then used on both sides of the stop.
    const auto server = open(target.clerk);
    const Movements rows = movements(*server);
    const dataset::Delta change = delta(rows, {modify(rows, 2, {{"MOV_DESC", "TRAS LA CAIDA"}})});

    // stop() and start() return an error text, empty on success. ASSERT is needed because the rest
    // means nothing if the server kept running.
    ASSERT_EQ(targets.pg().stop(), QString());
    try {
        server->applyUpdates(QStringLiteral("DtsPNmDmovs"), change);
        ADD_FAILURE() << "the apply reached a stopped server";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("No se puede conectar"))) << error.message().toStdString();
    }
    ASSERT_EQ(targets.pg().start(), QString());

    // Nothing is reopened or read again here: the session has to recover its connection by itself,
    // and the failed attempt must not have used up or altered the delta.
    const auto result = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), change);
    ASSERT_TRUE(result.at(0).applied) << result.at(0).error.toStdString();
    const Movements after = movements(*server);
    const int desc = [&] {
        for (int i = 0; i < after.columns.size(); ++i)
            if (after.columns.at(i).name.compare(QLatin1String("MOV_DESC"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // The row is found again by its key rather than by position 2, since nothing here promises the
    // same order in a second read. A missing key gives -1 and stops the test before it is used as
    // an index.
    const qsizetype at = after.keys.indexOf(rows.keys.at(2));
    ASSERT_GE(at, 0);
    EXPECT_EQ(after.values.at(at).at(desc).toString().trimmed(), QStringLiteral("TRAS LA CAIDA"));
}

// Position of a column by name, ignoring case, or -1 if there is none.
int columnNamed(const Movements& rows, const char* name)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The key must be present in rows, since the position found is used unchecked. Where a row might
// have been deleted, test for the key first.
QString descriptionOf(const Movements& rows, const QVariant& key)
{
    return rows.values.at(rows.keys.indexOf(key)).at(columnNamed(rows, "MOV_DESC")).toString().trimmed();
}

TEST_F(PgBackendTest, EditsSentTogetherAreEachRefusedOrAppliedOnTheirOwn)
{
    const auto server = open(target.clerk);
    Movements rows = movements(*server);
    ASSERT_GE(rows.values.size(), 3);
    // Another clerk changed the second movement after this one read it.
    rows.values[1][columnNamed(rows, "MOV_DESC")] = QStringLiteral("LEIDO ANTES DEL CAMBIO");
    // Nobody else writes to the database: only the local copy of the second row was altered, so
    // its edit claims an old description that the table doesn't hold. That is a refusal of one
    // edit, reported in its own result with an error text, and not an exception; the edits on
    // either side still apply.
    const auto results = server->applyUpdates(
        QStringLiteral("DtsPNmDmovs"),
        delta(rows, {modify(rows, 0, {{"MOV_DESC", "PRIMERA"}}), modify(rows, 1, {{"MOV_DESC", "SEGUNDA"}}),
                     modify(rows, 2, {{"MOV_DESC", "TERCERA"}})}));
    ASSERT_EQ(results.size(), 3);
    EXPECT_TRUE(results.at(0).applied);
    EXPECT_FALSE(results.at(1).applied);
    EXPECT_FALSE(results.at(1).error.isEmpty());
    EXPECT_TRUE(results.at(2).applied);
    const Movements after = movements(*server);
    EXPECT_EQ(descriptionOf(after, rows.keys.at(0)), QStringLiteral("PRIMERA"));
    EXPECT_NE(descriptionOf(after, rows.keys.at(1)), QStringLiteral("SEGUNDA"));
    EXPECT_EQ(descriptionOf(after, rows.keys.at(2)), QStringLiteral("TERCERA"));
}

TEST_F(PgBackendTest, AnErrorInOneOfTheEditsSentTogetherLeavesNoneApplied)
{
    const auto server = open(target.clerk);
    const Movements rows = movements(*server);
    ASSERT_GE(rows.values.size(), 3);
    // The failing edit, a description of 41 characters, sits between two good ones, so both an
    // edit before it and one after it must come to nothing. Unlike a refused edit, this error
    // throws and no results are returned.
    const dataset::Delta change = delta(rows, {modify(rows, 0, {{"MOV_DESC", "PRIMERA"}}),
                                               modify(rows, 1, {{"MOV_DESC", QString(41, QLatin1Char('X'))}}),
                                               modify(rows, 2, {{"MOV_DESC", "TERCERA"}})});
    EXPECT_THROW(server->applyUpdates(QStringLiteral("DtsPNmDmovs"), change), rtl::Exception);
    const Movements after = movements(*server);
    // Compares with the rows read before the apply, matched by key, so a partly applied change
    // shows up in any of the three.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(descriptionOf(after, rows.keys.at(row)), descriptionOf(rows, rows.keys.at(row))) << row;
    // The connection is usable afterwards.
    EXPECT_TRUE(server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(rows, {modify(rows, 2, {{"MOV_DESC", "TERCERA"}})}))
                    .at(0).applied);
}

// Faults that come after some edits are already on their way to the server:
// one the server finds before sending, and one after a deletion's statement
// joined the edits. Either leaves nothing applied and the session usable.
TEST_F(PgBackendTest, AFaultAfterEditsWereSentLeavesNoneAppliedAndTheSessionUsable)
{
    const auto server = open(target.clerk);
    const Movements rows = movements(*server);
    ASSERT_GE(rows.values.size(), 3);
    // Both cases are built from the same first read. The second relies on the first having left
    // the table as it was, since its changes carry the old values of that read.
    const struct {
        const char* fault;
        QList<dataset::Change> changes;
    } cases[] = {
        {"a date the server cannot read",
         {modify(rows, 0, {{"MOV_DESC", "PRIMERA"}}), modify(rows, 1, {{"MOV_DESC", "SEGUNDA"}}),
          modify(rows, 2, {{"FEC_PROC", "no es una fecha"}})}},
        {"a text too long after a deletion",
         {modify(rows, 0, {{"MOV_DESC", "PRIMERA"}}), remove(rows, 1),
          modify(rows, 2, {{"MOV_DESC", QString(41, QLatin1Char('X'))}})}},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(rows, test.changes)), rtl::Exception)
            << test.fault;
        const Movements after = movements(*server);
        for (int row = 0; row < 3; ++row) {
            // Shows that the deletion in the second case was undone, and guards descriptionOf,
            // which needs the key to exist.
            ASSERT_TRUE(after.keys.contains(rows.keys.at(row))) << test.fault << ", row " << row;
            EXPECT_EQ(descriptionOf(after, rows.keys.at(row)), descriptionOf(rows, rows.keys.at(row)))
                << test.fault << ", row " << row;
        }
    }
    // The same edit of the third row, now without a fault, goes through the same session and still
    // matches the first read.
    EXPECT_TRUE(server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(rows, {modify(rows, 2, {{"MOV_DESC", "TERCERA"}})}))
                    .at(0).applied);
}

} // namespace
