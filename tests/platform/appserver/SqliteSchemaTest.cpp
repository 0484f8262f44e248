// The schema check on databases in memory: every object of the schema text
// missing and every column of it renamed or added, each generated from the
// schema itself and judged against a small model of the expected message;
// SQLite's own objects as SQLite makes them and only so; a schema text
// that gains a trigger, expected with no other change; and definitions laid
// out anew, which pass, while any other change to them does not; tables and
// indexes pointed at another one's pages or past the file's end; files made before the history.
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/SchemaText.h"
#include "platform/appserver/SqliteSchema.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <QStringList>
#include <random>
#include <sqlite3.h>

using servertest::messageOf;

namespace {

const QString kFile = QStringLiteral("prueba.sqlite");

// A database in memory with `sql` run in it, closed when it goes.
class Database {
public:
    explicit Database(const QString& sql = appserver::sqliteSchemaText())
    {
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        run(sql);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void run(const QString& sql)
    {
        EXPECT_EQ(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_) << " in " << sql.toStdString();
    }
    // The rows of a query, each as its columns joined by "|".
    QStringList rows(const char* sql) const
    {
        QStringList found;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            found << columns.join(QLatin1Char('|'));
        }
        sqlite3_finalize(stmt);
        return found;
    }
    QString refusal(const appserver::SqliteSchema& schema = appserver::SqliteSchema::ours()) const
    {
        return messageOf([&] { schema.check(db_, kFile); });
    }
    QString refusalForUpgrade() const
    {
        return messageOf([&] {
            appserver::SqliteSchema::ours().check(db_, kFile, appserver::SqliteSchema::Acceptance::BeforeHistory);
        });
    }

private:
    sqlite3* db_ = nullptr;
};

const QString kNotOurs = QStringLiteral("El archivo %1 no es una base de datos de Zelvar").arg(kFile);

QString noun(const QString& type)
{
    return type == QLatin1String("table") ? QStringLiteral("la tabla")
        : type == QLatin1String("trigger")  ? QStringLiteral("el disparador")
                                            : QStringLiteral("el índice");
}

TEST(SqliteSchemaTest, TheSchemaTextsOwnDatabaseAndItsStatisticsPass)
{
    Database made;
    EXPECT_EQ(made.refusal(), QString());
    made.run(QStringLiteral("ANALYZE"));
    EXPECT_EQ(made.refusal(), QString());
}

// The model: the main tables missing make another program's file, the
// company index is what the version before it lacked, and any other
// object is named as missing.
TEST(SqliteSchemaTest, EveryObjectOfTheSchemaTextIsNamedWhenMissing)
{
    const QStringList objects = Database().rows("SELECT type, name FROM sqlite_schema WHERE sql IS NOT NULL");
    ASSERT_GT(objects.size(), 20);
    for (const QString& object : objects) {
        const QString type = object.section(QLatin1Char('|'), 0, 0), name = object.section(QLatin1Char('|'), 1, 1);
        Database file;
        file.run(QStringLiteral("DROP %1 %2").arg(type.toUpper(), name));
        QString expected = kNotOurs + QStringLiteral(": le falta %1 \"%2\"").arg(noun(type), name);
        if (QStringList{"GN_USUAR", "GN_USEMP", "NM_DMOVS"}.contains(name))
            expected = kNotOurs;
        if (name == QLatin1String("IX_NM_DMOVS_EMPRESA"))
            expected.clear();
        EXPECT_EQ(file.refusal(), expected) << "without " << name.toStdString();
    }
}

// A column added to any table, or any column renamed, is named.
TEST(SqliteSchemaTest, EveryColumnAddedOrRenamedIsNamed)
{
    const QStringList tables = Database().rows("SELECT name FROM sqlite_schema WHERE type = 'table'");
    ASSERT_GT(tables.size(), 15);
    int columns = 0;
    for (const QString& table : tables) {
        Database widened;
        widened.run(QStringLiteral("ALTER TABLE %1 ADD COLUMN OTR_COLU INTEGER").arg(table));
        EXPECT_EQ(widened.refusal(),
                  kNotOurs + QStringLiteral(": contiene la columna \"%1.OTR_COLU\", que Zelvar no crea").arg(table));
        const QStringList names = Database().rows(
            QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table).toUtf8().constData());
        for (const QString& name : names) {
            Database renamed;
            renamed.run(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %2_X").arg(table, name));
            EXPECT_EQ(renamed.refusal(),
                      kNotOurs + QStringLiteral(": contiene la columna \"%1.%2_X\", que Zelvar no crea").arg(table, name));
            ++columns;
        }
    }
    EXPECT_GT(columns, 50);
}

// The planner's statistics and the AUTOINCREMENT counters pass as SQLite
// makes them; a table of another shape under their names does not.
TEST(SqliteSchemaTest, SqlitesOwnTablesPassOnlyAsSqliteMakesThem)
{
    const struct {
        const char* what;
        const char* sql;
        const char* refusal;   // empty: accepted
    } cases[] = {
        {"statistics", "ANALYZE", ""},
        {"counters", "CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT); DROP TABLE t", ""},
        {"the richer statistics of another SQLite build, with pages of their own",
         "CREATE TABLE estadistica (tbl, idx, neq, nlt, ndlt, sample); PRAGMA writable_schema=ON; "
         "UPDATE sqlite_schema SET name = 'sqlite_stat4', tbl_name = 'sqlite_stat4', "
         "sql = 'CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)' WHERE name = 'estadistica'",
         ""},
        {"statistics of another shape",
         "PRAGMA writable_schema=ON; INSERT INTO sqlite_schema VALUES ('table', 'sqlite_stat1', 'sqlite_stat1', 0, "
         "'CREATE TABLE sqlite_stat1(tbl,idx,stat,extra)')",
         ": contiene la tabla \"sqlite_stat1\", que Zelvar no crea"},
        {"statistics SQLite here does not make",
         "PRAGMA writable_schema=ON; INSERT INTO sqlite_schema VALUES ('table', 'sqlite_stat3', 'sqlite_stat3', 0, "
         "'CREATE TABLE sqlite_stat3(tbl,idx,neq,nlt,ndlt,sample)')",
         ": contiene la tabla \"sqlite_stat3\", que Zelvar no crea"},
    };
    for (const auto& row : cases) {
        Database file;
        file.run(QString::fromUtf8(row.sql));
        const QString expected = *row.refusal ? kNotOurs + QString::fromUtf8(row.refusal) : QString();
        EXPECT_EQ(file.refusal(), expected) << row.what;
    }
}

// A trigger of this system's own, once in the schema text, is expected: a
// file without it or with another body is refused, one made from the text
// passes, and the schema without it refuses the trigger.
TEST(SqliteSchemaTest, ATriggerInTheSchemaTextIsExpectedWithNoOtherChange)
{
    const QString trigger = QStringLiteral("CREATE TRIGGER TR_NM_DMOVS_HISTORIA AFTER UPDATE OF MOV_DESC ON NM_DMOVS "
                                           "BEGIN INSERT INTO GN_NOTAS (COD_EMPR, NOT_TEXT) VALUES (new.COD_EMPR, old.MOV_DESC); END");
    const QString text = appserver::sqliteSchemaText() + QLatin1Char('\n') + trigger + QLatin1Char(';');
    const appserver::SqliteSchema withTrigger(text);
    const QString named = QStringLiteral("el disparador \"TR_NM_DMOVS_HISTORIA\"");

    EXPECT_EQ(Database(text).refusal(withTrigger), QString());
    EXPECT_EQ(Database().refusal(withTrigger), kNotOurs + QStringLiteral(": le falta ") + named);
    Database otherBody;
    otherBody.run(QString(trigger).replace(QLatin1String("old.MOV_DESC"), QLatin1String("'otro'")));
    EXPECT_EQ(otherBody.refusal(withTrigger),
              kNotOurs + QStringLiteral(": la definición del disparador \"TR_NM_DMOVS_HISTORIA\" no es la que crea Zelvar"));
    EXPECT_EQ(Database(text).refusal(), kNotOurs + QStringLiteral(": contiene %1, que Zelvar no crea").arg(named));
}

// The schema's definitions as another tool may write them out: each blank
// run replaced, and blanks added beside parentheses and commas, with
// spaces, line breaks or comments; string literals kept whole.
QString laidOutAnew(const QString& sql, std::mt19937& random)
{
    static const QStringList layouts{QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("\n  "),
                                     QStringLiteral("\t"), QStringLiteral(" /* nota */ "),
                                     QStringLiteral(" -- nota\n"), QStringLiteral("/**/")};
    const auto layout = [&] { return layouts.at(qsizetype(random() % layouts.size())); };
    QString text;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'') {   // a literal's text is no layout: copied as it stands
            const qsizetype end = sql.indexOf(u'\'', i + 1);
            text += sql.mid(i, end - i + 1);
            i = end;
        } else if (c.isSpace()) {
            while (i + 1 < sql.size() && sql.at(i + 1).isSpace())
                ++i;
            text += layout();
        } else if (c == u'(' || c == u')' || c == u',') {
            text += (random() % 2 ? layout() : QString()) + c + (random() % 2 ? layout() : QString());
        } else {
            text += c;
        }
    }
    return text;
}

TEST(SqliteSchemaTest, DefinitionsLaidOutAnewPass)
{
    const QStringList definitions = Database().rows("SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
    std::mt19937 random(20270103);
    for (int round = 0; round < 25; ++round) {
        QStringList statements;
        for (const QString& definition : definitions)
            statements << laidOutAnew(definition, random);
        const QString text = statements.join(QStringLiteral(";\n"));
        const QString refusal = Database(text).refusal();
        EXPECT_EQ(refusal, QString()) << refusal.toStdString();
    }
}

// Blanks and comments are the only freedom: inside a literal or a quoted
// name, in a keyword's case, the definition is another one.
TEST(SqliteSchemaTest, OnlyTheLayoutOfADefinitionMayChange)
{
    const QString others = QStringLiteral("CREATE TABLE GN_USEMP (USU_CODI VARCHAR(8) NOT NULL, COD_EMPR SMALLINT NOT NULL);"
                                          "CREATE TABLE NM_DMOVS (ID_DMOV INTEGER PRIMARY KEY, VAL_TRAN DOUBLE PRECISION DEFAULT -1);");
    const QString users = QStringLiteral("CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) NOT NULL PRIMARY KEY, "
                                         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', "
                                         "CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))");
    const appserver::SqliteSchema schema(others + users);
    const QString table = QStringLiteral(": la definición de la tabla \"GN_USUAR\" no es la que crea Zelvar");
    const QString column = QStringLiteral(": la definición de la columna \"GN_USUAR.USU_CLAV\" no es la que crea Zelvar");
    const QString lowerKey = QStringLiteral(": la definición de la columna \"GN_USUAR.usu_codi\" no es la que crea Zelvar");
    const struct {
        const char* what;
        const char* users;
        const QString& refusal;   // empty: accepted
    } cases[] = {
        {"blanks, line breaks and comments",
         "CREATE TABLE GN_USUAR(\n  USU_CODI VARCHAR ( 8 ) NOT\tNULL PRIMARY KEY,-- la clave\n"
         "  USU_CLAV VARCHAR(255) /* el hash */ DEFAULT 'sin clave' ,\n"
         "  CHECK(USU_CODI<>'a b' AND length ( USU_CODI )>=1)\n)",
         QString()},
        {"a comment in place of a blank", "CREATE TABLE GN_USUAR (USU_CODI/**/VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))",
         QString()},
        {"a blank more inside the default's text", "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin  clave', CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))",
         column},
        {"a comment inside the check's text", "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', CHECK (USU_CODI <> 'a/**/b' AND length(USU_CODI) >= 1))",
         table},
        {"a keyword in another case", "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) not null PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))",
         table},
        {"names in quotes, brackets and backquotes",
         "CREATE TABLE\"GN_USUAR\"([USU_CODI] VARCHAR(8) NOT NULL PRIMARY KEY, "
         "`USU_CLAV` VARCHAR(255) DEFAULT 'sin clave', CHECK (\"USU_CODI\"<> 'a b' AND length(USU_CODI) >= 1))",
         QString()},
        {"a quoted name in another case", "CREATE TABLE GN_USUAR (\"usu_codi\" VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))",
         lowerKey},
        {"a quoted name where a text was", "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT \"sin\", CHECK (USU_CODI <> 'a b' AND length(USU_CODI) >= 1))",
         column},
        {"another operator", "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) NOT NULL PRIMARY KEY, "
         "USU_CLAV VARCHAR(255) DEFAULT 'sin clave', CHECK (USU_CODI <> 'a b' AND length(USU_CODI) > 1))",
         table},
    };
    for (const auto& row : cases) {
        const Database file(others + QString::fromUtf8(row.users));
        EXPECT_EQ(file.refusal(schema), row.refusal.isEmpty() ? QString() : kNotOurs + row.refusal)
            << row.what << ": " << file.refusal(schema).toStdString();
    }
}

// The model: pointing an object at the first page of the one before it (the
// first at the second's) makes the later of the two share the earlier's
// pages; a first page past the file's end is one it does not have.
TEST(SqliteSchemaTest, ATableOrIndexWithoutPagesOfItsOwnIsNamed)
{
    const QStringList objects =
        Database().rows("SELECT type, name, rootpage FROM sqlite_schema WHERE rootpage > 0 ORDER BY rowid");
    ASSERT_GT(objects.size(), 30);
    const auto part = [](const QString& row, int i) { return row.section(QLatin1Char('|'), i, i); };
    const auto named = [&](const QString& row) {
        return QStringLiteral("%1 \"%2\"").arg(noun(part(row, 0)), part(row, 1));
    };
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const qsizetype other = i == 0 ? 1 : i - 1;
        Database shared;
        shared.run(QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = %1 WHERE name = '%2'")
                       .arg(part(objects.at(other), 2), part(objects.at(i), 1)));
        const QString earlier = named(objects.at(std::min(i, other))), later = named(objects.at(std::max(i, other)));
        EXPECT_EQ(shared.refusal(), kNotOurs + QStringLiteral(": %1 usa las mismas páginas que %2").arg(later, earlier));
        Database beyond;
        beyond.run(QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = 100000 WHERE name = '%1'")
                       .arg(part(objects.at(i), 1)));
        EXPECT_EQ(beyond.refusal(),
                  kNotOurs + QStringLiteral(": %1 empieza en una página que el archivo no tiene").arg(named(objects.at(i))));
    }
}

} // namespace

// A file of the version before the history (with or without the company
// index of the one before) is refused naming the upgrade, and accepted for
// it; one with only part of the history is not this system's in either case;
// the upgrade's own statements make a file that passes.
TEST(SqliteSchemaTest, AFileMadeBeforeTheHistoryIsRefusedNamingTheUpgrade)
{
    const QString upgrade = appserver::upgradeNeeded(kFile);
    ASSERT_TRUE(upgrade.contains(QLatin1String("zelvar-db --server prueba.sqlite --upgrade")));
    const QString trigger = kNotOurs + QStringLiteral(": le falta el disparador \"TR_NM_DMOVS_HIST_ALTA\"");
    const struct {
        const char* what;
        QString sql;
        QString refusal, refusalForUpgrade;
    } cases[] = {
        {"the version before", appserver::schemaText(), upgrade, {}},
        {"the one before that", appserver::schemaText() + QStringLiteral("; DROP INDEX IX_NM_DMOVS_EMPRESA"), upgrade, {}},
        {"the table without its triggers", appserver::schemaText() + QLatin1Char('\n') + appserver::historyTableText(),
         trigger, trigger},
        {"one trigger gone", appserver::sqliteSchemaText() + QStringLiteral("; DROP TRIGGER TR_NM_DMOVS_HIST_ALTA"), trigger,
         trigger},
        {"upgraded", appserver::schemaText() + QLatin1Char('\n') + appserver::historyTableText()
                         + appserver::sqliteHistoryTriggers(),
         {}, {}},
    };
    for (const auto& row : cases) {
        Database file(row.sql);
        EXPECT_EQ(file.refusal(), row.refusal) << row.what;
        EXPECT_EQ(file.refusalForUpgrade(), row.refusalForUpgrade) << row.what;
    }
}
