// Hostile values typed into every place that reads text, on both backends:
// each text field of a movement (stored and read back exactly as the field
// took it, or refused with a message), query-by-example criteria and the
// host's parameter text (refused, or finding exactly the rows that hold the
// value), the incremental search, and numbers typed as text. The schema and
// the other rows are unchanged afterwards.
#include "framework/kit/HostCondition.h"
#include "framework/kit/QbeCriteria.h"
#include "framework/kit/QbeStatement.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/HostileValues.h"

#include <QSet>

using namespace servertest;
using dataset::FieldType;

namespace {

// The rows these tests write take employee codes from here up, one per hostile value: 990000 for
// the first, 990018 for the nineteenth. everything() leaves them out with its own literal 990000,
// so the two have to change together.
constexpr double kFirstEmployee = 990000;
// Already has a WHERE, so conditions are joined to it with AND. It must stay free of quotes,
// because rowsFound() takes any quote in the final statement for a typed value that leaked into
// it.
const QString kMovements = QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3");

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar;
}

// PostgreSQL runs the tests twice: as installed, and with the database's
// standard_conforming_strings turned off, a legal setting under which
// backslashes escape inside literals unless the connection pins it on.
struct Setup {
    Kind kind;
    bool backslashEscapes = false;
};

// GoogleTest needs a distinct name for each parameter, so the two PostgreSQL setups cannot share
// one.
std::string setupName(const testing::TestParamInfo<Setup>& info)
{
    return info.param.kind == Kind::Sqlite ? "Sqlite" : info.param.backslashEscapes ? "PostgresBackslashEscapes" : "Postgres";
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Setup.
void PrintTo(const Setup& setup, std::ostream* out)
{
    PrintTo(setup.kind, out);
    if (setup.backslashEscapes)
        *out << " (standard_conforming_strings=off)";
}

// Every test starts on its own fresh target with a signed-in connection and a snapshot of the data
// in before. The helpers write and read through that connection, and a test ends by comparing a
// new snapshot with the old one.
class InjectionTest : public testing::TestWithParam<Setup> {
protected:
    void SetUp() override
    {
        target = Targets::shared().fresh(GetParam().kind, 40);
        if (GetParam().backslashEscapes) {
            // Takes the database name out of the connection string: everything after "dbname=", up
            // to the next space. From "host=h dbname=t1 user=u" it yields "t1".
            const QString database = target.admin.section(QStringLiteral("dbname="), 1).section(u' ', 0, 0);
            // PostgreSQL applies a database-level setting only to sessions that start afterwards,
            // so this has to run before the clerk's connection opens.
            db::openWriter(target.admin, false)->script(
                QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(database));
        }
        connection.Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), target.clerk, QStringLiteral("demo"), kPassword);
        // Needs the open connection, since the snapshot is read through its server, and has to
        // come before the test's first write.
        before = everything();
    }

    // Opens a dataset on NM_DMOVS through the fixture's connection. The dataset keeps a pointer to
    // that connection, so it must not outlive the test. A refused statement leaves as an exception
    // from Open(), which rowsFound() turns into -1.
    std::unique_ptr<SClientDataSet> query(const QString& sql, const dataset::ParamList& params = {})
    {
        auto result = std::make_unique<SClientDataSet>();
        result->SetProviderName(QStringLiteral("DtsPNmDmovs"));
        result->SetSQL({sql});
        for (const dataset::Param& param : params)
            result->Params().CreateParam(param.type, param.name).SetValue(param.value);
        result->SMainTable = QStringLiteral("NM_DMOVS");
        result->RemoteServer = &connection;
        result->Open();
        return result;
    }

    // The schema and every row the tests did not write, as text.
    QStringList everything()
    {
        const QString tables = GetParam().kind == Kind::Sqlite
            ? QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")
            : QStringLiteral("SELECT table_name, column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema = 'public' ORDER BY 1, 2");
        QStringList text;
        // The snapshots are compared as ordered lists, so each statement fixes its order; without
        // ORDER BY, equal data could come back in another sequence and look changed.
        for (const QString& sql : {tables, QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPL < 990000 ORDER BY ID_DMOV"),
                                   QStringLiteral("SELECT * FROM GN_EMPRE ORDER BY COD_EMPR")})
            for (const QVariantList& row : read(connection.AppServer(), QStringLiteral("DtsPTemporal"), sql).rows)
                text << QVariant(row).toStringList().join(QLatin1Char('|'));
        return text;
    }

    // What a criterion on MOV_DESC must find: the rows whose text, without
    // its padding, is the value.
    qsizetype rowsHolding(const QString& value)
    {
        // Compares in memory, with the value never entering a statement, so the expected count
        // does not depend on the filtering under test.
        const auto all = query(kMovements);
        qsizetype count = 0;
        for (all->First(); !all->Eof(); all->Next())
            count += rtl::withoutPadding(all->FieldByName(QStringLiteral("MOV_DESC")).AsString()) == rtl::withoutPadding(rtl::trim(value));
        return count;
    }

    // Runs the condition as the query-by-example filter does, its values as
    // the dataset's parameters; -1 when refused. The statement the server
    // receives holds no value at all: no quote, and one text per shape.
    qsizetype rowsFound(const kit::QbeCondition& condition)
    {
        const QString sql = kit::withCondition(kMovements, condition.text, true);
        EXPECT_FALSE(sql.contains(u'\'')) << sql.toStdString();
        try {
            const auto found = query(sql, condition.params);
            // Reached only when the dataset opened, so a refused condition leaves no entry. Being
            // a set, it keeps one entry however many values share the same text.
            statementsSent.insert(found->CommandText());
            return found->RecordCount();
        } catch (const rtl::Exception& error) {
            EXPECT_FALSE(error.message().isEmpty());
            return -1;
        }
    }

    void storeInEveryTextField(const QString& value, double employee, reliability::CaseCount& cases);

    // Declared before the connection so that it is destroyed after it, members being destroyed in
    // reverse order.
    Targets::Target target;
    SDCOMConnection connection;
    QStringList before;
    QSet<QString> statementsSent;
};

// Appends one movement under the given employee code, types the value into its text fields and
// applies it. Both outcomes are accepted: a refusal with a message and no row written, or one
// stored row that reads back as the fields took it. The code must be unused so far, because the
// row is found again by it alone.
void InjectionTest::storeInEveryTextField(const QString& value, double employee, reliability::CaseCount& cases)
{
    const QString mine = QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPL = %1").arg(employee, 0, 'f', 0);
    const auto movement = query(mine);
    movement->Append();
    movement->FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
    movement->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(employee);
    movement->FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    // Holds what each field reads back right after typing, not the raw value, so any cut made by
    // the field is already part of what storage must return.
    QHash<QString, QString> typed;
    for (dataset::Field* field : movement->Fields()) {
        if (!isText(field->DataType()))
            continue;
        // The audit stamp is the module's, never typed: the server keeps it so.
        const QString audit = field->FieldName().compare(QLatin1String("ACT_USUA"), Qt::CaseInsensitive) == 0 ? QStringLiteral("demo")
                            : field->FieldName().compare(QLatin1String("ACT_ESTA"), Qt::CaseInsensitive) == 0 ? QStringLiteral("A")
                                                                               : QString();
        if (!audit.isEmpty()) {
            field->SetAsString(audit);
            typed.insert(field->FieldName(), field->AsString());
            continue;
        }
        field->SetAsString(value);
        typed.insert(field->FieldName(), field->AsString());
        // The field keeps at most its size, as the edit controls do, less
        // one unit where the cut would split a surrogate pair.
        QString cut = value.left(field->Size());
        // The value ending in an emoji has 13 UTF-16 units, the last two being a surrogate pair. A
        // field of size 12 would end on the first half, so 11 units are expected; a field of size
        // 13 keeps it whole.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
        EXPECT_EQ(rtl::withoutPadding(field->AsString()), rtl::withoutPadding(cut)) << field->FieldName().toStdString();
    }
    movement->Post();
    try {
        movement->ApplyUpdates(0);
    } catch (const rtl::Exception& error) {
        // A refused movement must still be pending in the dataset, so the count of changes stays
        // at one.
        EXPECT_TRUE(cases.count(!error.message().isEmpty() && movement->ChangeCount() == 1)) << value.toStdString();
        EXPECT_TRUE(cases.count(query(mine)->IsEmpty())) << "a refused movement was written";
        return;
    }
    const auto stored = query(mine);
    // A failed ASSERT returns from this helper only, and the calling test goes on with the next
    // value.
    ASSERT_TRUE(cases.count(stored->RecordCount() == 1));
    // Compared as read, with no padding stripped, unlike the check made while typing.
    for (auto field = typed.cbegin(); field != typed.cend(); ++field)
        EXPECT_TRUE(cases.count(stored->FieldByName(field.key()).AsString() == field.value()))
            << field.key().toStdString() << ": typed «" << field.value().toStdString() << "» read «"
            << stored->FieldByName(field.key()).AsString().toStdString() << "»";
}

TEST_P(InjectionTest, EveryTextFieldOfAMovementStoresAHostileValueExactlyOrRefusesIt)
{
    reliability::CaseCount cases;
    const QStringList values = reliability::hostileValues();
    // The index gives each value its own employee code, so one value's row is never mistaken for
    // another's.
    for (qsizetype i = 0; i < values.size(); ++i)
        storeInEveryTextField(values.at(i), kFirstEmployee + double(i), cases);
    EXPECT_TRUE(cases.count(everything() == before));
}

// For each value, stores it, counts in memory the rows that hold it, then asks for it as a
// criterion and as three host texts. An answer on MOV_DESC must match that count or be a refusal:
// finding too many rows fails just as missing one does.
TEST_P(InjectionTest, CriteriaAndTheHostsTextFindExactlyTheRowsHoldingTheValueOrRefuseIt)
{
    reliability::CaseCount cases;
    const kit::QbeColumn desc{QStringLiteral("MOV_DESC"), QStringLiteral("Descripción"), FieldType::FixedChar};
    const kit::QbeColumn amount{QStringLiteral("VAL_TRAN"), QStringLiteral("Valor"), FieldType::Float};
    const kit::QbeColumn date{QStringLiteral("FEC_PROC"), QStringLiteral("Fecha"), FieldType::DateTime};
    // Resolves the column names that parseHostCondition meets in the host's text, whatever their
    // case; a name outside these three gives no column.
    const auto columnOf = [&](const QString& name) -> std::optional<kit::QbeColumn> {
        for (const kit::QbeColumn& column : {desc, amount, date})
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return column;
        return std::nullopt;
    };
    const QStringList values = reliability::hostileValues();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& value = values.at(i);
        storeInEveryTextField(value, kFirstEmployee + double(i), cases);
        // Counted again for each value, because the rows of earlier values remain. It can be zero,
        // when the movement was refused or the field cut the value.
        const qsizetype holding = rowsHolding(value);
        // Building the condition can throw before rowsFound() is entered, so that refusal is
        // caught here and also becomes -1.
        auto found = [&](const QList<kit::QbeCriterion>& criteria) {
            try {
                return rowsFound(kit::qbeCondition(criteria, {false, rtl::formatSettings().shortDateFormat}));
            } catch (const rtl::Exception& error) {
                EXPECT_FALSE(error.message().isEmpty());
                // The cast matches the type of the other return; a lambda with a deduced return
                // type does not compile when they differ.
                return qsizetype(-1);
            }
        };
        // Leaves only the next criterion's statement in the set, for the comparison with the
        // expected shape.
        statementsSent.clear();
        const qsizetype byCriterion = found({{desc, kit::QbeOperator::Equal, value, {}}});
        const QString shape = SClientDataSet::commandTextOf({kMovements + QStringLiteral(" AND RTRIM(MOV_DESC) = :QBE1")});
        // Tests for a subset: it passes when the set is empty, the criterion having been refused,
        // or when its one entry is the expected shape. A value spliced into the text would make a
        // different entry and fail.
        EXPECT_TRUE(cases.count(QSet<QString>{shape}.contains(statementsSent))) << value.toStdString();
        EXPECT_TRUE(cases.count(byCriterion == holding || byCriterion == -1)) << value.toStdString();
        // In a number or date column a value containing a quote must find nothing or be refused;
        // the others may find rows.
        for (const kit::QbeColumn& typed : {amount, date})
            EXPECT_TRUE(cases.count(found({{typed, kit::QbeOperator::Equal, value, {}}}) <= 0 || !value.contains(u'\'')))
                << typed.name.toStdString() << " " << value.toStdString();

        QString doubled = value;
        doubled.replace(QLatin1Char('\''), QLatin1String("''"));
        // The same value as a well-formed literal, such as AND MOV_DESC = 'O''Brien', then pasted
        // raw after a text column and after a number column.
        for (const QString& text : {QStringLiteral("AND MOV_DESC = '") + doubled + u'\'', QStringLiteral("AND MOV_DESC = ") + value,
                                    QStringLiteral("AND VAL_TRAN = ") + value}) {
            // Stays at -1 when the parser throws, so a text that cannot be read counts as refused.
            qsizetype byHost = -1;
            try {
                byHost = found(kit::parseHostCondition(text, columnOf));
            } catch (const rtl::Exception& error) {
                EXPECT_TRUE(error.message().startsWith(u"La condición adicional del filtro no es válida")) << error.message().toStdString();
            }
            // Decided by the text itself, so a raw value that begins with a quote, such as ' OR
            // '1'='1, also counts as quoted and must find exactly the holding rows if it is
            // answered.
            const bool quoted = text.startsWith(QLatin1String("AND MOV_DESC = '"));
            EXPECT_TRUE(cases.count(byHost == -1 || (quoted ? byHost == holding : byHost >= 0)))
                << text.toStdString() << " found " << byHost;
        }
    }
    EXPECT_TRUE(cases.count(everything() == before));
}

TEST_P(InjectionTest, DaysAndNumbersTravelAsParametersAndFindTheirRows)
{
    const kit::QbeColumn amount{QStringLiteral("VAL_TRAN"), QStringLiteral("Valor"), FieldType::Float};
    const kit::QbeColumn date{QStringLiteral("FEC_PROC"), QStringLiteral("Fecha"), FieldType::DateTime};
    const auto all = query(kMovements);
    ASSERT_FALSE(all->IsEmpty());
    // The day and the amount come from the first row, so the day is sure to have at least one
    // match, while the count above the amount may be zero.
    const QDate day = all->FieldByName(QStringLiteral("FEC_PROC")).AsDateTime().date();
    const double value = all->FieldByName(QStringLiteral("VAL_TRAN")).AsFloat();
    qsizetype onDay = 0, above = 0;
    for (all->First(); !all->Eof(); all->Next()) {
        onDay += all->FieldByName(QStringLiteral("FEC_PROC")).AsDateTime().date() == day;
        above += all->FieldByName(QStringLiteral("VAL_TRAN")).AsFloat() > value;
    }
    // Written in the same format the options hand to the condition builder; with two different
    // formats the day could be refused or read as another date.
    const QString typedDay = rtl::formatDate(day, rtl::formatSettings().shortDateFormat);
    const kit::QbeOptions options{false, rtl::formatSettings().shortDateFormat};
    EXPECT_EQ(rowsFound(kit::qbeCondition({{date, kit::QbeOperator::Equal, typedDay, {}}}, options)), onDay);
    // Seventeen significant digits bring back the same double. With fewer, 0.30000000000000004
    // would be sent as 0.3 and its own row would count as greater.
    EXPECT_EQ(rowsFound(kit::qbeCondition({{amount, kit::QbeOperator::Greater, QString::number(value, 'g', 17), {}}}, options)), above);
    // A set has no fixed order, so the texts are sorted and the expected list is written in sorted
    // order: "(FEC_PROC" comes before "VAL_TRAN".
    QStringList sent = statementsSent.values();
    sent.sort();
    // Equality on a day is expected as a range with an open upper end, so a row at 15:30 still
    // belongs to its day, as in the count made above by date alone.
    EXPECT_EQ(sent, (QStringList{SClientDataSet::commandTextOf({kMovements + QStringLiteral(" AND (FEC_PROC >= :QBE1 AND FEC_PROC < :QBE2)")}),
                                 SClientDataSet::commandTextOf({kMovements + QStringLiteral(" AND VAL_TRAN > :QBE1")})}))
        << sent.join(u'|').toStdString();
}

TEST_P(InjectionTest, TheIncrementalSearchAndNumbersTypedAsTextLeaveTheRowsAlone)
{
    reliability::CaseCount cases;
    const auto movements = query(kMovements);
    for (const QString& value : reliability::hostileValues()) {
        const bool found = movements->Locate(QStringLiteral("MOV_DESC"), value, dataset::loCaseInsensitive | dataset::loPartialKey);
        // A search may find nothing, but a hit must leave the cursor on a row that really begins
        // with the value.
        EXPECT_TRUE(cases.count(!found || movements->FieldByName(QStringLiteral("MOV_DESC")).AsString().startsWith(value, Qt::CaseInsensitive)))
            << value.toStdString();
        bool number = false;
        // Qt's own parsing decides what the field should do: 12abc and -0x10 are no numbers, so
        // the field has to throw, with a message.
        value.toDouble(&number);
        movements->Edit();
        try {
            movements->FieldByName(QStringLiteral("VAL_TRAN")).SetAsString(value);
            EXPECT_TRUE(cases.count(number)) << "accepted as a number: " << value.toStdString();
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(cases.count(!number && !error.message().isEmpty())) << value.toStdString();
        }
        // Drops the edit whether or not the field took the text, so the next value starts from an
        // unedited row and no change is left pending at the end.
        movements->Cancel();
    }
    EXPECT_EQ(movements->ChangeCount(), 0);
    EXPECT_TRUE(cases.count(everything() == before));
}

// The flag goes with PostgreSQL only, since SetUp() answers it with an ALTER DATABASE, which
// SQLite does not have.
INSTANTIATE_TEST_SUITE_P(Backends, InjectionTest,
                         testing::Values(Setup{Kind::Sqlite}, Setup{Kind::Postgres}, Setup{Kind::Postgres, true}), setupName);

} // namespace
