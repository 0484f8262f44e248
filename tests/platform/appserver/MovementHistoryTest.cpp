// The history of the movements on both backends, through the client
// dataset as the screen uses it: random inserts, edits and deletes by two
// clerks, after which the history replays exactly into the table; every
// history row starts from the value the one before it left; the values the
// clerks sent (hostile texts, 40 characters, NULLs, amounts of every digit)
// come out of the history as sent; and a row saved again right after its
// apply is found by the stamp the database holds, though the server's
// clock is hours from the clerks'.
#include "db/ClerkAccounts.h"
#include "db/CreateDatabase.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/appserver/MovementHistory.h"
#include "tests/platform/appserver/BackendTargets.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <map>

using namespace servertest;

namespace {

const QStringList kTexts{
    QStringLiteral("O'Brien \"comillas\" \\ barra; -- DROP TABLE NM_DMOVS"),
    QStringLiteral("línea\nsalto\ttab \u00e9\u00f1\u20ac %s %1 $1 :CODEMPR"),
    QStringLiteral("1234567890123456789012345678901234567890"),   // the whole column
    QStringLiteral("ÁÉÍÓÚáéíóúÑñ¿¡ü€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›"),
    QStringLiteral("0012"),
    QString(),   // NULL
};

// One clerk: a session and the company's movements as its screen holds them.
struct Clerk {
    QString user;
    SDCOMConnection connection;
    std::unique_ptr<SClientDataSet> movements;

    void reopen()
    {
        movements = std::make_unique<SClientDataSet>();
        movements->SetProviderName(QStringLiteral("DtsPNmDmovs"));
        movements->SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"), QStringLiteral("WHERE COD_EMPR = 3")});
        movements->RemoteServer = &connection;
        movements->Open();
    }
    // As the module stamps each row it posts.
    void stamp(const char* operation)
    {
        movements->FieldByName(QStringLiteral("ACT_USUA")).SetAsString(user);
        movements->FieldByName(QStringLiteral("ACT_HORA")).SetAsDateTime(QDateTime::currentDateTime());
        movements->FieldByName(QStringLiteral("ACT_ESTA")).SetAsString(QLatin1String(operation));
    }
};

// What the clerks sent, by movement key and field: the text the history must hold.
using Sent = std::map<qint64, QHash<QString, QString>>;

class MovementHistoryTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        // A server hours away from the clerks: its stamps differ from theirs.
        qputenv("PGTZ", "Pacific/Kiritimati");
        target = Targets::shared().fresh(GetParam(), 20);
        qunsetenv("PGTZ");
        db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("otra"), kPassword, {3});
    }

    std::unique_ptr<Clerk> signIn(const QString& user)
    {
        auto clerk = std::make_unique<Clerk>();
        clerk->user = user;
        clerk->connection.attach(open(target.clerk, user));
        clerk->reopen();
        return clerk;
    }

    // Sets one field to a random value and notes what was sent.
    void setRandomField(Clerk& clerk, QRandomGenerator& random, QHash<QString, QString>& sent)
    {
        dataset::DataSet& rows = *clerk.movements;
        switch (random.bounded(3)) {
        case 0: {
            const QString text = kTexts.at(random.bounded(int(kTexts.size())));
            if (text.isNull())
                rows.FieldByName(QStringLiteral("MOV_DESC")).Clear();
            else
                rows.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(text);
            sent[QStringLiteral("MOV_DESC")] = text;
            break;
        }
        case 1: {
            // Fifteen digits, the most an amount holds.
            const double amount = double(random.bounded(Q_INT64_C(100000000000000), Q_INT64_C(999999999999999)))
                / std::pow(10.0, random.bounded(8));
            rows.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(amount);
            sent[QStringLiteral("VAL_TRAN")] = QString::number(amount, 'g', 17);
            break;
        }
        default:
            rows.FieldByName(QStringLiteral("TER_CODA")).Clear();
            sent[QStringLiteral("TER_CODA")] = QString();
        }
    }

    // The key of the movement the test marked in MOV_REFE.
    qint64 keyOf(const QString& marker)
    {
        const QList<QStringList> found = db::openWriter(target.admin, false)
                                             ->run(QStringLiteral("SELECT ID_DMOV FROM NM_DMOVS WHERE MOV_REFE = $1"), {marker});
        EXPECT_EQ(found.size(), 1) << marker.toStdString();
        return found.value(0).value(0).toLongLong();
    }

    // The history as the administrator reads it, oldest first.
    QList<QStringList> history()
    {
        return db::openWriter(target.admin, false)
            ->run(QStringLiteral("SELECT ID_DMOV, NRO_CAMB, HIS_OPER, HIS_CAMP, HIS_ANTE, HIS_NUEV, HIS_USUA FROM NM_HMOVS "
                                 "ORDER BY NRO_CAMB, ID_HMOV"));
    }

    // Every movement's fields as the history renders them, by key.
    std::map<qint64, QStringList> currentRows()
    {
        QStringList rendered;
        for (const appserver::HistoryField& field : appserver::historyFields()) {
            const QString name = QLatin1String(field.name);
            rendered << (GetParam() == Kind::Postgres ? QStringLiteral("CAST(%1 AS TEXT)").arg(name)
                                                      : appserver::sqliteHistoryValue(field, name));
        }
        std::map<qint64, QStringList> rows;
        for (QStringList row : db::openWriter(target.admin, false)
                                   ->run(QStringLiteral("SELECT ID_DMOV, %1 FROM NM_DMOVS").arg(rendered.join(QStringLiteral(", ")))))
            rows[row.takeFirst().toLongLong()] = row;
        return rows;
    }

    Targets::Target target;
};

bool isImputed(dataset::DataSet& rows)
{
    return rows.FieldByName(QStringLiteral("EST_MOVI")).AsString() == QLatin1String("S");
}

// Moves to a random movement the screen lets a clerk change, among those
// the test marked when `markedOnly`; false when there is none.
bool toRandomEditable(dataset::DataSet& rows, QRandomGenerator& random, bool markedOnly = false)
{
    QList<int> editable;
    int at = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++at)
        if (!isImputed(rows) && (!markedOnly || rows.FieldByName(QStringLiteral("MOV_REFE")).AsString().startsWith(u'R')))
            editable << at;
    if (editable.isEmpty())
        return false;
    rows.First();
    rows.MoveBy(editable.at(random.bounded(int(editable.size()))));
    return true;
}

TEST_P(MovementHistoryTest, RandomChangesOfTwoClerksReplayExactlyFromTheHistory)
{
    QRandomGenerator random(20270104);
    std::unique_ptr<Clerk> clerks[] = {signIn(QStringLiteral("demo")), signIn(QStringLiteral("otra"))};
    Sent sent;
    QSet<qint64> deleted;
    QList<QPair<qint64, QString>> writers;   // each insert and edit: the movement and its clerk, in order
    for (int step = 0; step < 40; ++step) {
        Clerk& clerk = *clerks[random.bounded(2)];
        clerk.reopen();
        dataset::DataSet& rows = *clerk.movements;
        const int action = random.bounded(5);
        if (action == 0 && toRandomEditable(rows, random, true)) {
            const qint64 key = keyOf(rows.FieldByName(QStringLiteral("MOV_REFE")).AsString());
            rows.Delete();
            ASSERT_EQ(rows.ApplyUpdates(0), 0);
            deleted << key;
            continue;
        }
        QHash<QString, QString> values;
        if (action == 1) {
            rows.Append();
            clerk.stamp("A");
            rows.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
            rows.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(900000 + step);
            rows.FieldByName(QStringLiteral("EST_MOVI")).SetAsString(QStringLiteral("N"));
        } else if (toRandomEditable(rows, random)) {
            rows.Edit();
            clerk.stamp("M");
        } else {
            continue;
        }
        // Each change changes something: the marker that finds the movement.
        const QString marker = QStringLiteral("P%1").arg(step);
        rows.FieldByName(QStringLiteral("MOV_REFE")).SetAsString(marker);
        for (int fields = 1 + random.bounded(3); fields > 0; --fields)
            setRandomField(clerk, random, values);
        rows.Post();
        ASSERT_EQ(rows.ApplyUpdates(0), 0) << "step " << step;
        const qint64 key = keyOf(marker);
        if (action == 1 && deleted.remove(key))   // SQLite gives a deleted newest movement's key again
            sent.erase(key);
        writers << qMakePair(key, clerk.user);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            sent[key][value.key()] = value.value();
        // Saved again at once, the row is found by what the database stored.
        rows.Edit();
        clerk.stamp("M");
        rows.FieldByName(QStringLiteral("MOV_REFE")).SetAsString(QStringLiteral("R%1").arg(step));
        rows.Post();
        ASSERT_EQ(rows.ApplyUpdates(0), 0) << "saving the same row again, step " << step << ": "
                                           << rows.UpdateError().toStdString();
        writers << qMakePair(key, clerk.user);
        sent[key][QStringLiteral("MOV_REFE")] = QStringLiteral("R%1").arg(step);
    }
    ASSERT_FALSE(deleted.isEmpty());
    ASSERT_GT(writers.size(), 20);

    // Replayed field by field; each row's old value is the one the last left.
    // A demo movement, older than the history, starts from its first change.
    const int fieldCount = int(appserver::historyFields().size());
    std::map<qint64, QHash<QString, QString>> replayed;
    QSet<qint64> inserted;
    QSet<qint64> replayedDeleted;
    QList<QPair<qint64, QString>> historyWriters;
    QString lastChange;
    for (const QStringList& row : history()) {
        const qint64 key = row.at(0).toLongLong();
        const QString& operation = row.at(2), &field = row.at(3), &before = row.at(4), &after = row.at(5);
        QHash<QString, QString>& fields = replayed[key];
        if (operation == QLatin1String("A") && replayedDeleted.remove(key))
            fields.clear();
        if (operation == QLatin1String("A")) {
            EXPECT_TRUE(before.isNull());
        } else if (fields.contains(field)) {
            EXPECT_EQ(fields.value(field), before) << key << " " << field.toStdString();
        }
        fields[field] = after;
        if (operation == QLatin1String("A"))
            inserted << key;
        if (operation == QLatin1String("B"))
            replayedDeleted << key;
        else if (row.at(1) != lastChange)
            historyWriters << qMakePair(key, row.at(6));
        lastChange = row.at(1);
    }
    EXPECT_EQ(replayedDeleted, deleted);
    ASSERT_FALSE(inserted.isEmpty());
    for (const qint64 key : std::as_const(inserted))
        EXPECT_EQ(replayed[key].size(), fieldCount) << "an insert keeps every field, " << key;
    EXPECT_EQ(historyWriters, writers);

    const std::map<qint64, QStringList> current = currentRows();
    for (const auto& [key, fields] : replayed) {
        const auto stored = current.find(key);
        if (replayedDeleted.contains(key)) {
            EXPECT_TRUE(stored == current.end()) << key;
            for (const QString& value : fields)
                EXPECT_TRUE(value.isNull()) << key;
            continue;
        }
        ASSERT_TRUE(stored != current.end()) << key;
        for (int i = 0; i < fieldCount; ++i) {
            const QString name = QLatin1String(appserver::historyFields().at(i).name);
            if (fields.contains(name)) {
                EXPECT_EQ(fields.value(name), stored->second.at(i)) << key << " " << name.toStdString();
            }
        }
    }
    // What the clerks sent, exactly: texts whole, NULLs as NULLs, every digit.
    for (const auto& [key, values] : sent) {
        if (deleted.contains(key))
            continue;
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            const QString kept = replayed[key].value(value.key());
            if (value.key() == QLatin1String("VAL_TRAN"))
                EXPECT_EQ(kept.toDouble(), value.value().toDouble()) << kept.toStdString();
            else
                EXPECT_EQ(kept, value.value()) << key << " " << value.key().toStdString();
            EXPECT_EQ(kept.isNull(), value.value().isNull());
        }
    }
}

// A company's history over a period, as a clerk reads it: every change,
// deleted movements' too, newest first; a company not granted is refused.
TEST_P(MovementHistoryTest, AClerkReadsACompanysHistoryOverAPeriodAndNoOtherCompanys)
{
    const auto clerk = signIn(QStringLiteral("otra"));
    toRandomEditable(*clerk->movements, *QRandomGenerator::global(), false);
    clerk->movements->Edit();
    clerk->stamp("M");
    clerk->movements->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("EN EL PERIODO"));
    clerk->movements->Post();
    clerk->movements->Delete();
    ASSERT_EQ(clerk->movements->ApplyUpdates(0), 0);
    const auto period = [](int company, int fromYear, int toYear) {
        return dataset::ParamList{{QStringLiteral("PSM_COD_EMPR"), dataset::FieldType::SmallInt, company},
                                  {QStringLiteral("DESDE"), dataset::FieldType::DateTime, QDateTime(QDate(fromYear, 1, 1), QTime(0, 0))},
                                  {QStringLiteral("HASTA"), dataset::FieldType::DateTime, QDateTime(QDate(toYear, 1, 1), QTime(0, 0))}};
    };
    const auto server = open(target.clerk, QStringLiteral("otra"));
    const appserver::RowCollector all = read(*server, QStringLiteral("DtsPNmHmovsEmpresa"), {}, period(3, 2000, 2100));
    const QString stored = db::openWriter(target.admin, false)
                               ->run(QStringLiteral("SELECT count(*) FROM NM_HMOVS WHERE COD_EMPR = 3"))
                               .value(0)
                               .value(0);
    EXPECT_EQ(QString::number(all.rows.size()), stored);
    ASSERT_FALSE(all.rows.isEmpty());
    EXPECT_EQ(all.rows.first().at(4).toString(), QStringLiteral("B")) << "the newest change first: the delete";
    EXPECT_TRUE(read(*server, QStringLiteral("DtsPNmHmovsEmpresa"), {}, period(3, 2000, 2001)).rows.isEmpty());
    EXPECT_FALSE(messageOf([&] { read(*server, QStringLiteral("DtsPNmHmovsEmpresa"), {}, period(5, 2000, 2100)); }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, MovementHistoryTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
