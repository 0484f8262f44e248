// A clerk's process killed at a random moment of an apply, again and again:
// afterwards the SQLite file passes its integrity check and holds either the
// whole batch of that apply or none of it, and both outcomes occur in a run.
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ChildClerk.h"
#include "tests/reliability/ClerkSession.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>

using namespace servertest;

namespace {

constexpr int kEdits = 3;
constexpr int kInserts = 40;

QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QString answer;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        answer += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

TEST(KillDuringApplyTest, TheDatabaseHoldsAllOfAnApplyOrNoneOfIt)
{
    reliability::CaseCount cases;
    const QString path = Targets::shared().fresh(Kind::Sqlite, 30).clerk;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    RecordProperty("seed", int(seed & 0x7fffffff));
    int whole = 0, none = 0;
    // The latest moment of a kill, steered towards the outcome not seen yet
    // until both have been: a run that saw only one proved half of the claim.
    int latestUs = 30000;
    const int rounds = reliability::scaled(4);
    for (int round = 0; round < rounds || ((whole == 0 || none == 0) && round < rounds + 60); ++round) {
        const QString tag = QStringLiteral("K%1").arg(round);
        {
            reliability::ChildClerk child({QStringLiteral("apply"), path, tag, QString::number(kEdits), QString::number(kInserts)}, kPassword);
            ASSERT_EQ(child.nextLine(), QStringLiteral("aplicando")) << child.process().readAllStandardError().toStdString();
            QThread::usleep(random.bounded(latestUs + 1));
            child.process().kill();
            child.process().waitForFinished(10000);
        }
        EXPECT_TRUE(cases.count(integrity(path) == QLatin1String("ok"))) << "round " << round << ", seed " << seed;
        reliability::ClerkSession auditor(path, kPassword);
        const reliability::BatchInDatabase found = reliability::batchInDatabase(auditor, tag);
        const bool all = found == reliability::BatchInDatabase{kEdits, kInserts};
        const bool nothing = found == reliability::BatchInDatabase{};
        whole += all;
        none += nothing;
        EXPECT_TRUE(cases.count(all || nothing)) << "round " << round << ": " << found.edits << " edits, "
                                                 << found.inserts << " new, seed " << seed;
        if (whole == 0)
            latestUs = std::min(latestUs * 2, 2000000);
        else if (none == 0)
            latestUs = std::max(latestUs / 2, 1);
    }
    EXPECT_TRUE(cases.count(whole > 0)) << "no kill came after an apply's commit, seed " << seed;
    EXPECT_TRUE(cases.count(none > 0)) << "no kill came before an apply's commit, seed " << seed;
    RecordProperty("whole", whole);
    RecordProperty("none", none);
}

} // namespace
