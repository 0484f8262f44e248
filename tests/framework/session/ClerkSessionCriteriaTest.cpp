// The clerk's criteria against a reference evaluation, on SQLite and
// PostgreSQL, in the host's own locale (Colombian Spanish) and in one whose
// separators are the other way round (US English), and on PostgreSQL
// databases made with the C character type and with Spanish order: company
// 3's movements get generated descriptions and third parties with Spanish
// letters in both cases, some written with combining accents, letters whose
// upper case is not one of a-z, amounts of every digit count and dates;
// random criteria of every
// operator then run the three ways a selection is made (the host's start
// condition, the query-by-example editor and the text of --filter), and
// each must select exactly the movements the reference selects. Values are
// typed as a clerk of the locale types them: its grouping and decimal
// separator, its short date format.

#include "framework/session/ClerkSession.h"

#include "data/DtmNmDmovs.h"
#include "data/MovementScreen.h"
#include "framework/kit/QbeEditor.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkView.h"
#include "module/ModuleJoints.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/framework/session/DemoClerk.h"
#include "tests/platform/appserver/BackendTargets.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using kit::QbeOperator;
using servertest::Kind;

struct ScreenStandIn : MovementScreen, session::CompanyView, session::PendingChangesQuestion {
    QString CodiUsua() override { return QStringLiteral("demo"); }
    void showRelatedPrograms() override {}
    void registerInformationKeys() override {}
    session::PendingAnswer askAboutPendingChanges(session::PendingOccasion) override
    {
        return session::PendingAnswer::Discard;
    }
};

// One generated movement as the reference holds it.
struct Row {
    QString reference;   // MOV_REFE, unique: names the row in results
    QString description;
    QString third;
    double amount = 0;
    QDateTime processed;
};

enum class Column { Description, Third, Amount, Date };

struct Criterion {
    Column column;
    QbeOperator op;
    QString value;       // as the clerk types it
    QString value2;
    // The reference's own reading of the values.
    QString text, text2;
    double number = 0, number2 = 0;
    QDate day, day2;
};

const char* columnName(Column column)
{
    switch (column) {
    case Column::Description: return "MOV_DESC";
    case Column::Third: return "TER_CODA";
    case Column::Amount: return "VAL_TRAN";
    case Column::Date: return "FEC_PROC";
    }
    return "";
}

// Trimming and folding as a reader of SQL's RTRIM and UPPER expects,
// written here apart from the program's own.
QString trimmedEnds(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString folded(const QString& text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

template <class T>
bool compares(QbeOperator op, const T& left, const T& right, const T& upper)
{
    switch (op) {
    case QbeOperator::Equal: return left == right;
    case QbeOperator::NotEqual: return left != right;
    case QbeOperator::Less: return left < right;
    case QbeOperator::Greater: return right < left;
    case QbeOperator::LessOrEqual: return !(right < left);
    case QbeOperator::GreaterOrEqual: return !(left < right);
    case QbeOperator::Between: return !(left < right) && !(upper < left);
    default: return false;
    }
}

bool selects(const Criterion& c, const Row& row)
{
    switch (c.column) {
    case Column::Description:
    case Column::Third: {
        const QString stored = folded(trimmedEnds(c.column == Column::Description ? row.description : row.third));
        if (c.op == QbeOperator::Empty)
            return stored.isEmpty();
        const QString wanted = folded(trimmedEnds(c.text));
        if (c.op == QbeOperator::BeginsWith)
            return stored.startsWith(wanted);
        if (c.op == QbeOperator::Contains)
            return stored.contains(wanted);
        return compares(c.op, stored, wanted, folded(trimmedEnds(c.text2)));
    }
    case Column::Amount:
        return compares(c.op, row.amount, c.number, c.number2);
    case Column::Date:
        return compares(c.op, row.processed.date(), c.day, c.day2);
    }
    return false;
}

// Letters of Spanish names and words in both cases, a combining acute, a
// few letters whose case is not one to one (ß, ǅ, ς, ı), and a blank.
const QString kLetters = QStringLiteral("aábcdeéfgiíjlmnñoóprstuúüvyzAÁBCDEÉGIÍJLMNÑOÓPRSTUÚÜVZ\u0301ßǅςı ");
const QStringList kNames = {QStringLiteral("José"), QStringLiteral("Ñúñez"), QStringLiteral("Güell"),
                            QStringLiteral("MARÍA"), QStringLiteral("peña"), QStringLiteral("Ángela"),
                            QStringLiteral("ÍÑIGO"), QStringLiteral("Óscar"), QStringLiteral("lucía"),
                            QStringLiteral("Muñoz"), QStringLiteral("URIBE"), QStringLiteral("Zuñiga"),
                            QStringLiteral("Jose\u0301"), QStringLiteral("N\u0303u\u0301n\u0303ez"),
                            QStringLiteral("MARI\u0301A")};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int below(int bound) { return int(random_() % unsigned(bound)); }

    QString word(int longest)
    {
        QString text;
        for (int length = 1 + below(longest); length > 0; --length)
            text += kLetters.at(below(int(kLetters.size())));
        return trimmedEnds(text).left(40);
    }

    QString name()
    {
        QString text;
        for (int words = 1 + below(3); words > 0; --words)
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + kNames.at(below(int(kNames.size())));
        return text;
    }

    // Every digit count a movement's amount has: 1 to 13 whole digits, 0 to 2 decimals.
    QString amountText()
    {
        const int whole = 1 + below(13);
        QString digits = QString::number(1 + below(9));
        while (digits.size() < whole)
            digits += QChar(u'0' + below(10));
        const int decimals = below(3);
        QString fraction;
        while (fraction.size() < decimals)
            fraction += QChar(u'0' + below(10));
        return (below(6) == 0 ? QStringLiteral("-") : QString()) + digits + (decimals ? QLatin1Char('.') + fraction : QString());
    }

    QDateTime processed()
    {
        const QDate day = QDate(2023, 1, 1).addDays(below(3 * 365));
        return QDateTime(day, below(4) == 0 ? QTime(18, 30) : QTime(0, 0));
    }

    // The text with its letters' case changed at random.
    QString recased(const QString& text)
    {
        QString out = text;
        for (QChar& c : out)
            c = below(2) ? c.toUpper() : c.toLower();
        return out;
    }

    std::mt19937& engine() { return random_; }

private:
    std::mt19937 random_;
};

// A number as a clerk of the locale types it: grouped or not, with two
// decimals or only those it needs ("390.000" in Colombia).
QString typedNumber(double value, Generator& g)
{
    QString fraction = QString::number(value, 'f', 2).right(2);
    if (g.below(2))
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    QLocale locale;
    locale.setNumberOptions(g.below(2) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', int(fraction.size()));
}

QString typedGrouped(double whole)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(whole, 'f', 0);
}

QString typedDay(const QDate& day)
{
    return rtl::formatDate(day, rtl::formatSettings().shortDateFormat);
}

struct Setting {
    Kind kind;
    const char* locale;
    const char* databaseName = "";   // PostgreSQL: how the database's locale is named in the test
    const char* databaseLocale = "LC_CTYPE 'C.UTF-8'";
};

std::string settingName(const testing::TestParamInfo<Setting>& info)
{
    return std::string(info.param.kind == Kind::Sqlite ? "Sqlite_" : "Postgres_") + info.param.locale
         + info.param.databaseName;
}

class ClerkSessionCriteriaTest : public testing::TestWithParam<Setting> {
protected:
    // The process's locale and its short date format, as the host takes
    // them from the machine at start.
    void SetUp() override
    {
        savedLocale = QLocale();
        savedDateFormat = rtl::formatSettings().shortDateFormat;
        QLocale::setDefault(QLocale(QLatin1String(GetParam().locale)));
        rtl::formatSettings().shortDateFormat = QLocale().dateFormat(QLocale::ShortFormat);
        target = servertest::Targets::shared().fresh(GetParam().kind, 240, QLatin1String(GetParam().databaseLocale));
        signInDemoClerk(target.clerk, data, screen, clerk);
        clerk.filter().SQLUpperCase = true;   // as the screen's filter button has it
        writeRows();
    }
    void TearDown() override
    {
        delete DtmGnLibre;
        QLocale::setDefault(savedLocale);
        rtl::formatSettings().shortDateFormat = savedDateFormat;
    }

    // Company 3's movements get generated values, each a reference of its own.
    void writeRows()
    {
        const auto writer = db::openWriter(target.admin, false);
        const QList<QStringList> ids = writer->run(QStringLiteral("SELECT ID_DMOV FROM NM_DMOVS WHERE COD_EMPR = 3"));
        ASSERT_GT(ids.size(), 20);
        Generator values(GetParam().kind == Kind::Sqlite ? 3 : 4);
        for (const QStringList& id : ids) {
            Row row;
            row.reference = QStringLiteral("R") + id.first();
            row.description = values.below(8) == 0 ? QString() : values.word(30);
            row.third = values.name();
            const QString amount = values.amountText();
            row.amount = amount.toDouble();
            row.processed = values.processed();
            writer->run(QStringLiteral("UPDATE NM_DMOVS SET MOV_REFE = $1, MOV_DESC = $2, TER_CODA = $3, VAL_TRAN = $4, "
                                       "FEC_PROC = $5 WHERE ID_DMOV = $6"),
                        {row.reference, row.description, row.third, amount,
                         row.processed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), id.first()});
            rows.push_back(row);
        }
    }

    // A criterion on a value taken from a row, or near one.
    Criterion criterion(Generator& g, bool forHost)
    {
        static const QbeOperator editorOps[] = {QbeOperator::Equal, QbeOperator::NotEqual, QbeOperator::Less,
                                                QbeOperator::Greater, QbeOperator::Between, QbeOperator::BeginsWith,
                                                QbeOperator::Contains, QbeOperator::Empty};
        static const QbeOperator hostOps[] = {QbeOperator::Equal, QbeOperator::NotEqual, QbeOperator::Less,
                                              QbeOperator::Greater, QbeOperator::LessOrEqual, QbeOperator::GreaterOrEqual};
        Criterion c;
        c.column = Column(g.below(4));
        const bool text = c.column == Column::Description || c.column == Column::Third;
        do {
            c.op = forHost ? hostOps[g.below(6)] : editorOps[g.below(8)];
        } while (!text && (c.op == QbeOperator::BeginsWith || c.op == QbeOperator::Contains || c.op == QbeOperator::Empty));
        const Row& row = rows.at(size_t(g.below(int(rows.size()))));
        const Row& other = rows.at(size_t(g.below(int(rows.size()))));
        switch (c.column) {
        case Column::Description:
        case Column::Third: {
            const QString stored = c.column == Column::Description ? row.description : row.third;
            QString value = stored.isEmpty() || g.below(5) == 0 ? g.word(6) : stored;
            if (c.op == QbeOperator::BeginsWith)
                value = value.left(1 + g.below(int(value.size())));
            else if (c.op == QbeOperator::Contains) {
                const int from = g.below(int(value.size()));
                value = value.mid(from, 1 + g.below(int(value.size()) - from));
            }
            value = trimmedEnds(g.recased(value));
            if (value.isEmpty())
                value = QStringLiteral("ñ");
            c.value = c.text = value;
            const QString upper = c.column == Column::Description ? other.description : other.third;
            c.value2 = c.text2 = upper.isEmpty() ? QStringLiteral("ZZZ") : g.recased(upper);
            break;
        }
        case Column::Amount: {
            // A row's amount, any amount, or whole thousands grouped ("390.000"
            // in Colombia), the form most easily misread.
            const int kind = g.below(3);
            const QString chosen = kind == 0 ? QString::number(row.amount, 'f', 2)
                                 : kind == 1 ? g.amountText() : QString::number(1000 * (1 + g.below(999)));
            c.number = chosen.toDouble();
            c.value = kind == 2 ? typedGrouped(c.number) : typedNumber(c.number, g);
            c.number2 = std::max(c.number, other.amount);
            c.value2 = typedNumber(c.number2, g);
            break;
        }
        case Column::Date:
            c.day = g.below(4) == 0 ? QDate(2023, 1, 1).addDays(g.below(3 * 365)) : row.processed.date();
            c.day2 = std::max(c.day, other.processed.date());
            c.value = typedDay(c.day);
            c.value2 = typedDay(c.day2);
            break;
        }
        return c;
    }

    std::set<QString> expected(const Criterion& c) const
    {
        std::set<QString> selected;
        for (const Row& row : rows)
            if (selects(c, row))
                selected.insert(row.reference);
        return selected;
    }

    // The selection checked, and counted when it splits the rows: criteria
    // that select all or nothing would let a wrong comparison through.
    void check(const Criterion& c, const std::string& how)
    {
        const std::set<QString> wanted = expected(c);
        EXPECT_EQ(shown(), wanted) << described(c) << " " << how;
        if (!wanted.empty() && wanted.size() < rows.size())
            ++splitting;
    }

    std::set<QString> shown()
    {
        std::set<QString> selected;
        SClientDataSet& movements = *data.QryNmDmovs;
        for (movements.First(); !movements.Eof(); movements.Next())
            selected.insert(movements.FieldByName(QStringLiteral("MOV_REFE")).AsString().trimmed());
        return selected;
    }

    // The condition as the host's text writes it: numbers bare, texts and dates quoted.
    static QString hostText(const Criterion& c)
    {
        static const std::pair<QbeOperator, const char*> symbols[] = {
            {QbeOperator::Equal, "="}, {QbeOperator::NotEqual, "<>"}, {QbeOperator::Less, "<"},
            {QbeOperator::Greater, ">"}, {QbeOperator::LessOrEqual, "<="}, {QbeOperator::GreaterOrEqual, ">="}};
        QString symbol;
        for (const auto& [op, text] : symbols)
            if (op == c.op)
                symbol = QLatin1String(text);
        QString literal = c.value;
        if (c.column != Column::Amount)
            literal = QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(columnName(c.column)), symbol, literal);
    }

    void runInEditor(const Criterion& c)
    {
        kit::QbeEditor editor(clerk.filter().columns(), clerk.filter().options());
        kit::QbeColumn column;
        for (const kit::QbeColumn& each : clerk.filter().columns())
            if (each.name == QLatin1String(columnName(c.column)))
                column = each;
        editor.setCriteria({{column, c.op, c.value, c.value2}});
        clerk.filterMovements(editor.criteria());
    }

    static std::string described(const Criterion& c)
    {
        return QStringLiteral("%1 %2 «%3» «%4» in %5")
            .arg(QLatin1String(columnName(c.column))).arg(int(c.op)).arg(c.value, c.value2, QLocale().name())
            .toStdString();
    }

    QLocale savedLocale;
    QString savedDateFormat;
    servertest::Targets::Target target;
    session::ClerkSession clerk;
    TDtmNmDmovs data;
    ScreenStandIn screen;
    std::vector<Row> rows;
    int splitting = 0;
};

TEST_P(ClerkSessionCriteriaTest, TheQueryByExampleSelectsWhatTheReferenceSelects)
{
    clerk.changeCompany(3);
    Generator g(26);
    for (int i = 0; i < 120; ++i) {
        const Criterion c = criterion(g, false);
        runInEditor(c);
        check(c, {});
    }
    EXPECT_GT(splitting, 60);
}

TEST_P(ClerkSessionCriteriaTest, TheHostsFilterTextSelectsWhatTheReferenceSelects)
{
    clerk.changeCompany(3);
    Generator g(27);
    for (int i = 0; i < 120; ++i) {
        const Criterion c = criterion(g, true);
        clerk.filterMovements(clerk.movementCriteria(hostText(c)));   // as --filter does before a report or export
        check(c, hostText(c).toStdString());
    }
    EXPECT_GT(splitting, 60);
}

TEST_P(ClerkSessionCriteriaTest, TheHostsStartConditionSelectsWhatTheReferenceSelects)
{
    Generator g(28);
    for (int i = 0; i < 40; ++i) {
        const Criterion c = criterion(g, true);
        clerk.setHostCondition(QStringLiteral("AND ") + hostText(c));
        clerk.changeCompany(3);
        check(c, hostText(c).toStdString());
    }
    EXPECT_GT(splitting, 20);
}

INSTANTIATE_TEST_SUITE_P(Settings, ClerkSessionCriteriaTest,
                         testing::Values(Setting{Kind::Sqlite, "es_CO"}, Setting{Kind::Postgres, "es_CO"},
                                         Setting{Kind::Sqlite, "en_US"}, Setting{Kind::Postgres, "en_US"},
                                         Setting{Kind::Postgres, "es_CO", "_CharacterTypeC", "LC_CTYPE 'C'"},
                                         Setting{Kind::Postgres, "es_CO", "_SpanishOrder",
                                                 "LC_COLLATE 'es_CO.UTF-8' LC_CTYPE 'es_CO.UTF-8'"}),
                         settingName);

} // namespace
