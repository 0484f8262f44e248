// Several clerk processes editing, inserting and deleting movements of one
// company at once, on one SQLite file and on one PostgreSQL database: the
// table ends as the model of every accepted change, and every refused
// change was reported as changed by another user.
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ChildClerk.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/ConcurrentClerks.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace servertest;

namespace {

// Seeds a few movements, lets several clerk processes change them at the same time and checks the
// outcome with checkModel. The table is read through the setup session once before the clerks
// start and once after all have ended, and their output lines explain the difference. The clerks
// sign in first and wait for a line from the test, so that their rounds overlap.
constexpr int kClerks = 3;
constexpr int kFirstRows = 4;

// Trims both texts as runClerk does before reporting them; otherwise padding would look like a
// different text.
QHash<QString, QString> descriptionsByReference(reliability::ClerkSession& session)
{
    QHash<QString, QString> rows;
    const auto all = session.movements(QStringLiteral("WHERE COD_EMPR = 3 AND MOV_REFE LIKE 'Z%'"));
    for (all->First(); !all->Eof(); all->Next())
        rows.insert(all->FieldByName(QStringLiteral("MOV_REFE")).AsString().trimmed(),
                    all->FieldByName(QStringLiteral("MOV_DESC")).AsString().trimmed());
    return rows;
}

class ConcurrentClerksTest : public testing::TestWithParam<Kind> {};

TEST_P(ConcurrentClerksTest, TheTableIsTheModelOfTheAcceptedChanges)
{
    reliability::CaseCount cases;
    const QString target = Targets::shared().fresh(GetParam(), 10).clerk;
    reliability::ClerkSession setup(target, kPassword);
    // The condition matches no row, so the dataset opens empty and its log will hold just the seed
    // rows.
    const auto seedRows = setup.movements(QStringLiteral("WHERE 1=0"));
    for (int i = 0; i < kFirstRows; ++i) {
        seedRows->Append();
        seedRows->FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
        seedRows->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(770000);
        seedRows->FieldByName(QStringLiteral("MOV_REFE")).SetAsString(QStringLiteral("Z-%1").arg(i));
        seedRows->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("inicial %1").arg(i));
        seedRows->Post();
    }
    ASSERT_EQ(seedRows->ApplyUpdates(0), 0);
    const QHash<QString, QString> first = descriptionsByReference(setup);

    // Each clerk gets this seed plus its number, so their choices differ. A failure prints the
    // seed, which repeats the random draws but not the timing between processes.
    const quint32 seed = QRandomGenerator::global()->generate();
    const int rounds = reliability::scaled(12);
    std::vector<std::unique_ptr<reliability::ChildClerk>> clerks;
    for (int id = 1; id <= kClerks; ++id)
        clerks.push_back(std::make_unique<reliability::ChildClerk>(
            QStringList{QStringLiteral("clerk"), target, QString::number(id), QString::number(rounds), QString::number(seed + quint32(id))},
            kPassword));
    // Every clerk must be ready before the first is released, or an early one could finish its
    // rounds alone. The clerk only waits for a line and ignores its text.
    for (const auto& clerk : clerks)
        ASSERT_EQ(clerk->nextLine(), QStringLiteral("listo")) << clerk->process().readAllStandardError().toStdString();
    for (const auto& clerk : clerks)
        clerk->send("empieza");
    QStringList lines;
    // Waits for each clerk to end, so the table is read after the last change.
    for (const auto& clerk : clerks) {
        lines << clerk->remainingLines();
        EXPECT_EQ(clerk->process().exitCode(), 0) << clerk->process().readAllStandardError().toStdString();
    }
    const reliability::ModelCheck check = reliability::checkModel(first, descriptionsByReference(setup), lines);
    for (const QString& violation : check.violations)
        ADD_FAILURE() << violation.toStdString() << " (seed " << seed << ")";
    // Three clerks with 12 rounds owe 36 reports. A clerk that stops early leaves the sum short
    // even if the table fits the model.
    EXPECT_TRUE(cases.count(check.accepted + check.refused == kClerks * rounds)) << lines.join(u'\n').toStdString();
    const int changes = check.accepted + check.refused;
    // One change can cause several violations, so the number held is kept from going below zero.
    cases.add(changes, std::max(0, changes - int(check.violations.size())));
    RecordProperty("accepted", check.accepted);
    RecordProperty("refused", check.refused);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentClerksTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
