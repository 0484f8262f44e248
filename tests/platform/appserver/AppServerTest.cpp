// The application server on both backends: login, providers, the statement
// guard, grants, resolution of changes by several clerks and the related
// programs method.
#include "tests/platform/appserver/BackendTargets.h"

#include "platform/rtl/Conversions.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace servertest;
using dataset::FieldType;

namespace {

// The movements a clerk may change: the server refuses to touch an imputed one.
const QString kNotImputed = QStringLiteral("COALESCE(EST_MOVI, 'N') <> 'S'");

// Fixture for tests that run once for each backend. A test signs in through clerk(), which opens a
// session on the target made for it, and prepares data the server would not let a clerk write
// through the target's admin side. Sessions opened in one test share that target, so two of them
// act as two users on the same data.
class AppServerTest : public testing::TestWithParam<Kind> {
protected:
    // Some tests insert, edit or delete movements while others expect exactly 60 of them, so a
    // target is taken for each test and not kept for the suite.
    void SetUp() override { target = Targets::shared().fresh(GetParam()); }

    // Each call opens a session of its own. A refused login comes out as an exception, which the
    // login test turns into text with messageOf.
    std::unique_ptr<dataset::ServerInterface> clerk(const QString& user = QStringLiteral("demo"),
                                                    const QString& password = kPassword)
    {
        return open(target.clerk, user, password);
    }

    // Gives the user the same password that clerk() uses by default, so clerk(user) can sign in
    // right after. It writes through the admin target, and the temporary writer lives only until
    // the end of the statement.
    void grant(const QString& user, const QList<int>& companies)
    {
        db::grantUser(*db::openWriter(target.admin, false), user, kPassword, companies);
    }

    // Sends the SQL through the free-text provider, so it passes the same statement guard as a
    // clerk's query. The query must return at least one row with the number in its first column,
    // as with SELECT COUNT(*).
    qint64 count(dataset::ServerInterface& server, const QString& sql)
    {
        return read(server, QStringLiteral("DtsPTemporal"), sql).rows.at(0).at(0).toLongLong();
    }

    Targets::Target target;
};

// A wrong password, an unknown user and an empty password must all give the same text, so the
// message does not tell which part was wrong.
TEST_P(AppServerTest, RefusesAWrongLoginWithOneMessage)
{
    const QString refused = QStringLiteral("Usuario o contraseña incorrectos");
    EXPECT_EQ(messageOf([&] { clerk(QStringLiteral("demo"), QStringLiteral("otra")); }), refused);
    EXPECT_EQ(messageOf([&] { clerk(QStringLiteral("nadie"), kPassword); }), refused);
    EXPECT_EQ(messageOf([&] { clerk(QStringLiteral("demo"), QString()); }), refused);
    // The right password must still work on the same target; otherwise a server that refused
    // everyone would pass the checks above.
    EXPECT_NO_THROW(clerk());
}

TEST_P(AppServerTest, ServesTheCatalogProvidersWithTheirFieldTypes)
{
    const auto server = clerk();
    const appserver::RowCollector concepts = read(*server, QStringLiteral("DtsPNmConce"), {}, company(3));
    ASSERT_EQ(concepts.columnList.size(), 2);
    EXPECT_EQ(concepts.columnList.at(0).type, FieldType::SmallInt);
    EXPECT_EQ(concepts.columnList.at(1).type, FieldType::FixedChar);
    EXPECT_EQ(concepts.columnList.at(1).size, 40);
    EXPECT_GT(concepts.rows.size(), 5);

    // The second argument names the parameter that carries the company, because providers differ
    // in it: CODEMPR here, PSM_COD_EMPR for DtsPGnEmpr.
    const appserver::RowCollector tree = read(*server, QStringLiteral("DtsPIcArbSu"), {}, company(3, "CODEMPR"));
    ASSERT_EQ(tree.columnList.size(), 5);
    EXPECT_EQ(tree.columnList.at(1).type, FieldType::Integer);   // ARB_CONT
    for (const QVariantList& row : tree.rows)
        EXPECT_EQ(row.at(4).toInt(), 2);

    // Company 5 has no NM_PARIC row; 7 keeps "N".
    EXPECT_TRUE(read(*server, QStringLiteral("DtsPNmParIC"), {}, company(5, "CODEMPR")).rows.isEmpty());
    // The value is trimmed before comparing, so the check holds whether or not it arrives padded
    // with spaces.
    const auto paric = read(*server, QStringLiteral("DtsPNmParIC"), {}, company(7, "CODEMPR"));
    ASSERT_EQ(paric.rows.size(), 1);
    EXPECT_EQ(paric.rows.at(0).at(0).toString().trimmed(), QStringLiteral("N"));

    const dataset::ParamList employee{{QStringLiteral("PCODEMPR"), FieldType::SmallInt, 3},
                                      {QStringLiteral("PCODEMPL"), FieldType::Float, 1000300000.0}};
    EXPECT_EQ(read(*server, QStringLiteral("DtsPBiEmple"), {}, employee).rows.size(), 2);   // two contracts

    // With no SQL given, the provider runs its own query and returns all the sample movements.
    const auto moves = read(*server, QStringLiteral("DtsPNmDmovs"));
    EXPECT_EQ(moves.rows.size(), 60);
    EXPECT_EQ(moves.columnList.size(), 28);
    const int fecha = columnIndex(moves, QStringLiteral("FEC_PROC"));
    EXPECT_EQ(moves.columnList.at(fecha).type, FieldType::DateTime);
    // A date and time to the second takes 19 characters: 10 for the day, 1 separator and 8 for the
    // time, as in 2024-03-01 00:00:00. Fractions of a second or a zone would make it longer.
    EXPECT_EQ(moves.rows.at(0).at(fecha).toString().size(), 19) << moves.rows.at(0).at(fecha).toString().toStdString();
}

// The message must hold the name that failed, the provider's in quotes or the parameter's, so the
// cause can be found from the text alone.
TEST_P(AppServerTest, NamesAnUnknownProviderAndAMissingParameter)
{
    const auto server = clerk();
    EXPECT_TRUE(messageOf([&] { read(*server, QStringLiteral("DtsPNoExiste")); }).contains(QLatin1String("\"DtsPNoExiste\"")));
    EXPECT_TRUE(messageOf([&] { read(*server, QStringLiteral("DtsPNmConce")); }).contains(QLatin1String("CODEMPR")));
}

TEST_P(AppServerTest, RefusesEveryStatementButOneReadOnlyQuery)
{
    const auto server = clerk();
    // Taken before the refused statements, to be compared with the count after them.
    const qint64 before = count(*server, QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS"));
    const QString refused = QStringLiteral("Solo se admite una única sentencia de consulta");
    const char* const statements[] = {
        "DELETE FROM NM_DMOVS",
        "UPDATE NM_DMOVS SET VAL_TRAN = 0",
        "INSERT INTO NM_DMOVS (COD_EMPR) VALUES (3)",
        "SELECT COUNT(*) FROM NM_DMOVS; DELETE FROM NM_DMOVS",
        "WITH gone AS (DELETE FROM NM_DMOVS RETURNING 1) SELECT COUNT(*) FROM gone",
        "CREATE TABLE X_PRUEBA (A INTEGER)",
        "DROP TABLE NM_DMOVS",
    };
    // A statement may be stopped by the server's own check or by the database, so either message
    // is accepted. The write inside WITH and the one after a semicolon matter most here, since
    // neither text begins with the writing verb.
    for (const char* sql : statements) {
        const QString message = messageOf([&] { read(*server, QStringLiteral("DtsPTemporal"), QLatin1String(sql)); });
        EXPECT_TRUE(message.startsWith(refused) || message.startsWith(QLatin1String("Error de la base de datos")))
            << sql << " -> " << message.toStdString();
    }
    // An error message alone does not prove that nothing ran; the unchanged count shows that no
    // movement was deleted or added on the way.
    EXPECT_EQ(count(*server, QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS")), before);

    // The pick lists' shapes pass: the empty opening and the full one.
    EXPECT_EQ(read(*server, QStringLiteral("DtsPTemporal"),
                   QStringLiteral("SELECT COD_CUEN, NOM_CUEN FROM NM_CTACO\r\nWHERE COD_EMPR = 3\r\n AND 1=0"))
                  .columnList.size(), 2);
    // The full form joins two tables and has CR LF line breaks and stray spaces, which the guard
    // must accept as one query.
    EXPECT_GT(read(*server, QStringLiteral("DtsPTemporal"),
                   QStringLiteral("SELECT B.NRO_CONT, A.COD_EMPL, A.APE_EMPL, A.NOM_EMPL\r\nFROM   BI_EMPLE A, NM_CONTR B \r\n"
                                  "WHERE  A.COD_EMPR = B.COD_EMPR AND \r\nA.COD_EMPL = B.COD_EMPL AND \r\n"
                                  "B.IND_ACTI = 'A'\r\nAND A.COD_EMPR = 3"))
                  .rows.size(), 10);
}

// A case-insensitive criterion folds the column in the database, as the
// server says, and the value in the program: both must fold every letter
// alike, and a letter with a combining accent as the letter written whole.
TEST_P(AppServerTest, UpperFoldsEveryLetterAsTheProgramDoes)
{
    const auto server = clerk();
    // Beside the Spanish letters there are ones with unusual upper cases: ß, the title-case ǅ, the
    // final ς and the dotless ı. The combining acute and tilde at the end can land after any
    // character, even a digit, a space or another accent, or at the start of the text.
    const QString letters = QStringLiteral("aeiounuáéíóúñüÁÉÍÓÚÑÜçÇàèâêöÖßǅςızZ0 -'\u0301\u0303");
    // The fixed seed gives the same 200 texts on every run and on both backends, so a failure can
    // be repeated.
    QRandomGenerator random(26);
    for (int i = 0; i < 200; ++i) {
        QString text;
        for (int length = int(random.bounded(1, 30)); length > 0; --length)
            text += letters.at(int(random.bounded(letters.size())));
        // caseFolded wraps an SQL expression, here the parameter's placeholder, so the text itself
        // travels as a bound value and needs no quoting.
        const appserver::RowCollector rows = read(*server, QStringLiteral("DtsPTemporal"),
                                                  QStringLiteral("SELECT %1 AS FOLDED").arg(server->caseFolded(QStringLiteral(":TEXTO"))),
                                                  {{QStringLiteral("TEXTO"), FieldType::String, text}});
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows.at(0).at(0).toString(), rtl::upperCase(text)) << text.toStdString();
    }
    // The loop only shows that both sides agree, and they could be wrong alike. These fixed
    // results pin the program's side, including that a letter followed by a combining accent
    // becomes the single accented letter.
    EXPECT_EQ(rtl::upperCase(QStringLiteral("José Ñúñez Güell")), QStringLiteral("JOSÉ ÑÚÑEZ GÜELL"));
    EXPECT_EQ(rtl::upperCase(QStringLiteral("Jose\u0301 N\u0303u\u0301n\u0303ez")), QStringLiteral("JOSÉ ÑÚÑEZ"));
}

TEST_P(AppServerTest, ListsAndOpensOnlyTheGrantedCompanies)
{
    grant(QStringLiteral("ana"), {3});
    const auto ana = clerk(QStringLiteral("ana"));
    const auto companies = read(*ana, QStringLiteral("DtsPGnEmpre"));
    ASSERT_EQ(companies.rows.size(), 1);
    EXPECT_EQ(companies.rows.at(0).at(0).toInt(), 3);
    EXPECT_EQ(read(*ana, QStringLiteral("DtsPGnEmpr"), {}, company(3, "PSM_COD_EMPR")).rows.size(), 1);
    // Opening a company that was not granted is an error naming it, not an empty result.
    EXPECT_TRUE(messageOf([&] { read(*ana, QStringLiteral("DtsPGnEmpr"), {}, company(5, "PSM_COD_EMPR")); })
                    .contains(QLatin1String("no tiene acceso a la empresa 5")));
    // The demo user sees three companies in the same data, so ana's single row comes from her
    // grant.
    EXPECT_EQ(read(*clerk(), QStringLiteral("DtsPGnEmpre")).rows.size(), 3);
}

TEST_P(AppServerTest, RefusesTheSecondOfTwoEditsOfOneMovement)
{
    const auto first = clerk();
    const auto second = clerk();
    // Both clerks read before either writes, so the second one's delta still carries the values
    // from before the first edit.
    const Movements seenByFirst = movements(*first);
    const Movements seenBySecond = movements(*second);

    const auto one = first->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                         delta(seenByFirst, {modify(seenByFirst, 0, {{"MOV_DESC", "PRIMERO"}})}));
    ASSERT_TRUE(one.at(0).applied) << one.at(0).error.toStdString();

    // Two changes to the same stale row, an edit and a deletion. Results come back one for each
    // change in the same order, and both must be refused.
    const auto two = second->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                          delta(seenBySecond, {modify(seenBySecond, 0, {{"MOV_DESC", "SEGUNDO"}}),
                                                               remove(seenBySecond, 0)}));
    EXPECT_FALSE(two.at(0).applied);
    EXPECT_TRUE(two.at(0).error.contains(QLatin1String("otro usuario")));
    EXPECT_FALSE(two.at(1).applied);

    const Movements now = movements(*second);
    const int desc = columnIndex(read(*second, QStringLiteral("DtsPNmDmovs")), QStringLiteral("MOV_DESC"));
    // The row is looked up by its key, since its position may differ after the edit. indexOf gives
    // -1 when it is gone, which the next check stops before it is used as an index.
    const qsizetype edited = now.keys.indexOf(seenByFirst.keys.at(0));
    ASSERT_GE(edited, 0) << "the first clerk's row is gone";
    EXPECT_EQ(now.values.at(edited).at(desc).toString().trimmed(), QStringLiteral("PRIMERO"));
    // The same number of rows shows that the refused deletion removed nothing.
    EXPECT_EQ(now.values.size(), seenBySecond.values.size());
}

TEST_P(AppServerTest, ReadsTheStoredRowOfAChangeByItsKeyWithinTheGrantedCompanies)
{
    const auto first = clerk();
    const auto other = clerk();
    // Limited to company 3 because ana, granted only that one, reads the first of these rows
    // later. Imputed movements are left out because the other clerk must be able to change them.
    const Movements seen = movements(*first, QStringLiteral("WHERE COD_EMPR = 3 AND ") + kNotImputed);
    ASSERT_GE(seen.keys.size(), 2);
    const auto done = other->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                          delta(seen, {modify(seen, 0, {{"MOV_DESC", "DEL OTRO"}}), remove(seen, 1)}));
    ASSERT_TRUE(done.at(0).applied && done.at(1).applied);

    // Collects what the server sends for one key. A row that cannot be had leaves the collector
    // without rows and raises no error.
    const auto stored = [&](dataset::ServerInterface& server, const QVariant& key) {
        appserver::RowCollector rows;
        server.getStoredRow(QStringLiteral("DtsPNmDmovs"), key, rows);
        return rows;
    };
    const appserver::RowCollector changed = stored(*first, seen.keys.at(0));
    ASSERT_EQ(changed.rows.size(), 1);
    EXPECT_EQ(changed.rows.at(0).at(columnIndex(changed, QStringLiteral("MOV_DESC"))).toString().trimmed(),
              QStringLiteral("DEL OTRO"));
    const int key = columnIndex(changed, QStringLiteral("ID_DMOV"));
    ASSERT_GE(key, 0);
    EXPECT_TRUE(changed.columnList.at(key).rowKey);
    EXPECT_EQ(changed.rows.at(0).at(key).toLongLong(), seen.keys.at(0).toLongLong());

    // A deleted row gives no rows but still the full column list, so a caller can tell the layout
    // even then.
    const appserver::RowCollector deleted = stored(*first, seen.keys.at(1));
    EXPECT_TRUE(deleted.rows.isEmpty());
    EXPECT_EQ(deleted.columnList.size(), changed.columnList.size());

    grant(QStringLiteral("ana"), {3});
    const auto ana = clerk(QStringLiteral("ana"));
    const Movements ofFive = movements(*first, QStringLiteral("WHERE COD_EMPR = 5"));
    ASSERT_FALSE(ofFive.keys.isEmpty());
    // For ana a row of company 5 looks just like a deleted one, though it exists and the demo user
    // has just read it.
    EXPECT_TRUE(stored(*ana, ofFive.keys.at(0)).rows.isEmpty());
    EXPECT_EQ(stored(*ana, seen.keys.at(0)).rows.size(), 1);

    appserver::RowCollector unused;
    EXPECT_TRUE(messageOf([&] { first->getStoredRow(QStringLiteral("DtsPNmConce"), 1, unused); })
                    .contains(QLatin1String("no admite cambios")));
}

TEST_P(AppServerTest, ServesAndEditsARowAnotherProgramInserted)
{
    const QString insert = QStringLiteral(
        "INSERT INTO NM_DMOVS (COD_EMPR, COD_EMPL, FEC_PROC, TIP_APLI, VAL_TRAN, NAT_TRAN, EST_MOVI, MOV_DESC) "
        "VALUES (3, 77, '2024-03-01 00:00:00', 'N', 1500.5, 'D', 'N', 'NOMINA EXTERNA')");
    // Written straight to the table by the admin writer, naming no ID_DMOV and leaving other
    // columns out, as a program that knows nothing of this server would do.
    db::openWriter(target.admin, false)->script(insert);

    const auto server = clerk();
    const Movements rows = movements(*server, QStringLiteral("WHERE COD_EMPL = 77"));
    ASSERT_EQ(rows.values.size(), 1);
    ASSERT_FALSE(rows.keys.at(0).isNull());
    const auto edited = server->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                             delta(rows, {modify(rows, 0, {{"VAL_TRAN", 2000.0}, {"ACT_ESTA", "M"}})}));
    ASSERT_TRUE(edited.at(0).applied) << edited.at(0).error.toStdString();
    // Read again after the edit, because a deletion is matched against the stored values. Using
    // the rows read before, with 1500.5 instead of 2000, would be refused as another user's
    // change.
    const Movements after = movements(*server, QStringLiteral("WHERE COD_EMPL = 77"));
    const auto removed = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(after, {remove(after, 0)}));
    ASSERT_TRUE(removed.at(0).applied) << removed.at(0).error.toStdString();
    EXPECT_TRUE(movements(*server, QStringLiteral("WHERE COD_EMPL = 77")).values.isEmpty());
}

// Each edit finds the row by the amount it last read back, so an amount
// sent with a digit too few or too many is refused as changed by another user.
TEST_P(AppServerTest, FindsAMovementAgainByAmountsOfEveryDigit)
{
    const auto server = clerk();
    // Every read goes through this one key, so the test follows the same movement whatever its
    // amount becomes.
    const QString oneRow = QStringLiteral("WHERE ID_DMOV = %1")
                               .arg(movements(*server, QStringLiteral("WHERE ") + kNotImputed).keys.at(0).toLongLong());
    const QList<dataset::ColumnDesc> columns = movements(*server, oneRow).columns;
    // Column names are compared without case, and the distance from the start gives the column's
    // position in each row.
    const auto amount = std::find_if(columns.cbegin(), columns.cend(), [](const dataset::ColumnDesc& column) {
        return column.name.compare(QLatin1String("VAL_TRAN"), Qt::CaseInsensitive) == 0;
    }) - columns.cbegin();
    // Values that need all their digits or lie at the ends of the range of a double. For example,
    // 0.1 + 0.2 is 0.30000000000000004, which 15 digits would shorten to 0.3; 1e15 + 0.3 is held
    // as 1000000000000000.25. The last two powers of 308 are the smallest normal and the largest
    // finite double.
    const double amounts[] = {0.1 + 0.2, 1.0 / 3, -2.0 / 3 * 1e-300, 1e300 / 7, 123456789.125, 1e21,
                              2.2250738585072014e-308, 1.7976931348623157e308, 1e15 + 0.3};
    for (const double value : amounts) {
        const Movements before = movements(*server, oneRow);
        const auto edited = server->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                                 delta(before, {modify(before, 0, {{"VAL_TRAN", value}})}));
        ASSERT_TRUE(edited.at(0).applied) << value << ": " << edited.at(0).error.toStdString();
        // Compared exactly, not within a tolerance, since one wrong last digit is what the test
        // looks for.
        EXPECT_EQ(movements(*server, oneRow).values.at(0).at(amount).toDouble(), value);
    }
    // Each round of the loop proves the amount stored by the round before. This further edit,
    // which leaves the amount alone, does the same for the last one.
    const Movements last = movements(*server, oneRow);
    const auto described = server->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                                delta(last, {modify(last, 0, {{"MOV_DESC", "ULTIMO"}})}));
    EXPECT_TRUE(described.at(0).applied) << described.at(0).error.toStdString();
}

TEST_P(AppServerTest, InsertsWithTheKeyTheDatabaseGives)
{
    const auto server = clerk();
    // A condition that is never true brings the columns without any row, which is all an insertion
    // needs.
    const Movements rows = movements(*server, QStringLiteral("WHERE 1=0"));
    dataset::Change change;
    change.kind = dataset::ChangeKind::Insert;
    // Values must follow the order of the columns. Those not named stay null, the key among them,
    // so the database has to supply it. TIP_APLI goes in with a trailing space and is looked for
    // as 'N' below.
    for (const dataset::ColumnDesc& column : rows.columns) {
        const QString name = column.name.toUpper();
        change.current << (name == QLatin1String("COD_EMPR") ? QVariant(3)
                           : name == QLatin1String("COD_EMPL") ? QVariant(88.0)
                           : name == QLatin1String("FEC_PROC") ? QVariant(QDateTime(QDate(2024, 6, 30), QTime(0, 0)))
                           : name == QLatin1String("TIP_APLI") ? QVariant(QStringLiteral("N "))
                           : QVariant());
    }
    const auto result = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), {rows.columns, {change}});
    ASSERT_TRUE(result.at(0).applied);
    const Movements stored = movements(*server, QStringLiteral("WHERE COD_EMPL = 88"));
    ASSERT_EQ(stored.values.size(), 1);
    // The key returned with the result must be the stored one, as the client has no other way to
    // address its new row.
    EXPECT_EQ(stored.keys.at(0).toLongLong(), result.at(0).rowKey.toLongLong());
    // The stored date is the ISO text other programs read.
    EXPECT_EQ(count(*server, QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS WHERE COD_EMPL = 88 "
                                            "AND FEC_PROC = '2024-06-30 00:00:00' AND TIP_APLI = 'N'")), 1);
}

TEST_P(AppServerTest, RefusesADeltaNamingAColumnTheTableLacks)
{
    const auto server = clerk();
    Movements rows = movements(*server);
    // The altered name is a piece of SQL, not a column. The server must check names against the
    // table's columns before it builds a statement from them.
    rows.columns[0].name = QStringLiteral("ACT_USUA = NULL, COD_EMPR");
    EXPECT_TRUE(messageOf([&] {
                    server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta(rows, {remove(rows, 0)}));
                }).contains(QLatin1String("no tiene el campo")));
    EXPECT_EQ(movements(*server).values.size(), 60);
    // A provider that takes no changes refuses even an empty delta.
    EXPECT_TRUE(messageOf([&] { server->applyUpdates(QStringLiteral("DtsPNmConce"), {}); })
                    .contains(QLatin1String("no admite cambios")));
}

// Notes carry their author and grid colours their owner: a client writes
// neither in another user's name, and touches no other user's colours.
TEST_P(AppServerTest, WritesNotesAndColoursOnlyInTheSignedInUsersName)
{
    const auto server = clerk();
    // Sends one new row and returns the error text, so the accepted and refused cases below can
    // share one check.
    const auto insert = [&](const char* provider, const QList<dataset::ColumnDesc>& columns, const QVariantList& values) {
        dataset::Change change;
        change.kind = dataset::ChangeKind::Insert;
        change.current = values;
        return messageOf([&] { server->applyUpdates(QLatin1String(provider), {columns, {change}}); });
    };
    const QList<dataset::ColumnDesc> note{{QStringLiteral("COD_EMPR"), FieldType::SmallInt},
                                          {QStringLiteral("NOT_TEXT"), FieldType::String, 4000},
                                          {QStringLiteral("ACT_USUA"), FieldType::String, 8}};
    const QList<dataset::ColumnDesc> colours{{QStringLiteral("USU_CODI"), FieldType::String, 8},
                                             {QStringLiteral("COL_FILA"), FieldType::Integer}};
    // For each table, one row in the signed-in user's name and one in another's; only the second
    // of each pair is to be refused.
    const struct { const char* provider; const QList<dataset::ColumnDesc>* columns; QVariantList values; bool refused; } cases[] = {
        {"DtsPGnNotas", &note, {3, QStringLiteral("propia"), QStringLiteral("demo")}, false},
        {"DtsPGnNotas", &note, {3, QStringLiteral("ajena"), QStringLiteral("otro")}, true},
        {"DtsPGnColor", &colours, {QStringLiteral("demo"), 0xffffff}, false},
        {"DtsPGnColor", &colours, {QStringLiteral("otro"), 0xff0000}, true},
    };
    for (const auto& c : cases) {
        const QString message = insert(c.provider, *c.columns, c.values);
        EXPECT_EQ(message.contains(QLatin1String("a nombre de otro usuario")), c.refused)
            << c.provider << " " << message.toStdString();
    }
    EXPECT_EQ(count(*server, QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE ACT_USUA = 'otro'")), 0);

    // Here the new name is the user's own but the original one is not. Checking only the current
    // values would let a client take over another user's row, so the original owner must count
    // too.
    dataset::Change takeOver;
    takeOver.kind = dataset::ChangeKind::Modify;
    takeOver.rowKey = 1;
    takeOver.original = {QStringLiteral("otro"), 0};
    takeOver.current = {QStringLiteral("demo"), 0};
    takeOver.changed = {true, false};
    EXPECT_TRUE(messageOf([&] { server->applyUpdates(QStringLiteral("DtsPGnColor"), {colours, {takeOver}}); })
                    .contains(QLatin1String("a nombre de otro usuario")));
}

TEST_P(AppServerTest, AnswersTheRelatedProgramsInTheRequestedOrder)
{
    const auto server = clerk();
    // The names travel as one string, each in quotes and separated by commas. The second argument
    // carries user, password and company in one text, and the answer comes back in the last one,
    // empty until then.
    QList<dataset::MethodArg> args{
        {QVariantList{QStringLiteral("\"ZGnTerce\",\"ZDesconocido\",\"ZNmctaco\"")}, true},
        {QStringLiteral("demo ") + kPassword + QStringLiteral(" 3U"), false},
        {QStringLiteral("U"), true},
        {QStringLiteral("demo"), true},
        {QVariant(), true}};
    server->callMethod(QStringLiteral("BuscarPathProgramaArreglo"), args);
    // An unknown program keeps its place as a pair of quotes, so the caller can match paths to
    // names by position.
    EXPECT_EQ(args.at(4).value.toList().at(0).toString(),
              QStringLiteral("modulos/CGnTerce.odzl,\"\",modulos/CNmCtaco.odzl"));

    // The method checks the login inside its own argument, so a wrong password there is refused
    // although the session itself is signed in.
    args[1].value = QStringLiteral("demo otra 3U");
    EXPECT_EQ(messageOf([&] { server->callMethod(QStringLiteral("BuscarPathProgramaArreglo"), args); }),
              QStringLiteral("Usuario o contraseña incorrectos"));
    EXPECT_TRUE(messageOf([&] { server->callMethod(QStringLiteral("NoExiste"), args); }).contains(QLatin1String("NoExiste")));
}

// Runs every test above once on each backend, with kindName giving the part of the test's name
// that tells them apart.
INSTANTIATE_TEST_SUITE_P(Backends, AppServerTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
