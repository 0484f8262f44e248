// The clerk's session without widgets, on SQLite and PostgreSQL: the
// company change in its order of steps, every posted change applied at once
// and seen by another clerk, a change refused because another clerk changed
// the row first, the filter, the host's condition and the pending-changes
// question.

#include "framework/session/ClerkSession.h"

#include "data/DtmNmDmovs.h"
#include "data/MovementScreen.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkView.h"
#include "module/ModuleJoints.h"
#include "platform/rtl/Exception.h"
#include "tests/framework/session/DemoClerk.h"
#include "tests/platform/appserver/BackendTargets.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

using servertest::Kind;

// The screen's side, as plain values: the user it is asked for, the steps
// of a company change it is asked to show, and the answer it gives.
struct ScreenStandIn : MovementScreen, session::CompanyView, session::PendingChangesQuestion {
    QString CodiUsua() override { return QStringLiteral("demo"); }
    void showRelatedPrograms() override { step(QStringLiteral("programas relacionados")); }
    void registerInformationKeys() override { step(QStringLiteral("llaves de información")); }
    // The name is logged before failAt runs and the company after it. A step made to fail
    // therefore shows up in steps but adds nothing to companiesShown.
    void step(const QString& name)
    {
        steps << name;
        if (failAt)
            failAt(name);
        companiesShown << gStCodiEmpr;
    }
    // Counts each question and keeps only the latest occasion, so a test sets questions to zero
    // just before the call it wants to measure.
    session::PendingAnswer askAboutPendingChanges(session::PendingOccasion occasion) override
    {
        ++questions;
        asked = occasion;
        return answer;
    }

    QStringList steps;
    std::function<void(const QString& step)> failAt;   // raises for the step it is given, or not
    QStringList companiesShown;                         // the company of each step done
    // Keep is the default because it stops the operation that asked. A question a test did not
    // foresee then neither applies nor drops the clerk's edit.
    session::PendingAnswer answer = session::PendingAnswer::Keep;
    int questions = 0;
    session::PendingOccasion asked = session::PendingOccasion::Closing;
};

class ClerkSessionTest : public testing::TestWithParam<Kind> {
protected:
    // Runs before each test, so every test starts on a fresh target of the backend it is
    // parameterised with, and a row changed by one test is not carried into the next.
    void SetUp() override
    {
        target = servertest::Targets::shared().fresh(GetParam());
        signInDemoClerk(target.clerk, data, screen, clerk);
    }
    // The data module is a global, not a member, so it has to be deleted by hand. TearDown runs
    // before the fixture's members are destroyed, so the session and its datasets still exist at
    // this point.
    void TearDown() override { delete DtmGnLibre; }

    SClientDataSet& movements() { return *data.QryNmDmovs; }
    // Trimmed here and in storedDescriptions, so blanks around a value make no difference when the
    // screen's text, the stored text and a literal are compared.
    QString text(const char* field) { return movements().FieldByName(QLatin1String(field)).AsString().trimmed(); }

    // What another clerk reads on a connection of their own.
    QStringList storedDescriptions(const QString& where)
    {
        // Opens a new connection for each call instead of using the clerk's dataset, so an edit
        // still held in the client is not seen. The condition goes in whole after WHERE, and a
        // condition that matches no row gives an empty list.
        const appserver::RowCollector rows = servertest::read(
            *servertest::open(target.clerk), QStringLiteral("DtsPNmDmovs"),
            QStringLiteral("SELECT MOV_DESC FROM NM_DMOVS WHERE ") + where);
        QStringList descriptions;
        for (const QVariantList& row : rows.rows)
            descriptions << row.first().toString().trimmed();
        return descriptions;
    }

    // Goes to a pending movement (imputed ones refuse edits) and gives it a
    // reference of its own, applied; returns the condition that finds it.
    QString markPendingMovement(const QString& reference)
    {
        // Moves the clerk's cursor to the movement found, which becomes the current one for the
        // steps that follow. A later call can land on the same row and replace its reference, so a
        // condition returned earlier may then find nothing.
        EXPECT_TRUE(movements().Locate(QStringLiteral("EST_MOVI"), QStringLiteral("N")));
        movements().Edit();
        movements().FieldByName(QStringLiteral("MOV_REFE")).SetAsString(reference);
        // The session applies on Post, so the new reference is already stored when this returns.
        // Other connections can find the row by it, and changesApplied has been emitted once.
        movements().Post();
        // For APLICADO the condition is MOV_REFE = 'APLICADO'. The reference is put between the
        // quotes as it stands, so callers pass text without an apostrophe.
        return QStringLiteral("MOV_REFE = '%1'").arg(reference);
    }

    // Puts a new description on the current movement without posting it.
    void typeDescription(const QString& description)
    {
        // Leaves the dataset in dsEdit, which is what counts as work pending. The caller has to
        // post, cancel, discard or settle it before the next case begins.
        movements().Edit();
        movements().FieldByName(QStringLiteral("MOV_DESC")).SetAsString(description);
    }

    // Another clerk, with a session and a connection of their own, writes a
    // field of the movements the condition finds, and applies.
    void anotherClerkWrites(const QString& where, const char* field, const QVariant& value)
    {
        session::ClerkSession other;
        // Declared after the session whose connection it points to, so it is destroyed first and
        // its RemoteServer pointer stays valid for as long as it lives.
        SClientDataSet theirs;
        theirs.RemoteServer = &other.connection();
        theirs.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        theirs.SetCommandText(QStringLiteral("SELECT * FROM NM_DMOVS WHERE ") + where);
        // The dataset is bound to the other session before it signs in and opens, so the Post
        // below is applied by that session without a separate call.
        other.bindMovements(theirs);
        other.signIn();
        theirs.Open();
        // The condition must find exactly one row, or the write could fall on a movement the test
        // is not about. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(theirs.RecordCount(), 1) << where.toStdString();
        theirs.Edit();
        theirs.FieldByName(QLatin1String(field)).SetValue(value);
        theirs.Post();
    }

    // The clerk's description of the movement, refused because another
    // clerk wrote it first.
    void refuseMyDescription(const QString& where, const QString& mine, const QString& theirs)
    {
        // The other clerk has to write first. This clerk's dataset still holds the row as it was
        // read earlier, so the later Post conflicts with what the database now has.
        anotherClerkWrites(where, "MOV_DESC", theirs);
        typeDescription(mine);
        EXPECT_THROW(movements().Post(), rtl::Exception);
        // Exactly one entry is expected, so a refusal from an earlier case must be settled or
        // discarded before this helper is used again.
        ASSERT_EQ(clerk.refusedChanges().size(), 1);
    }

    // Members are destroyed in reverse order: the screen and the datasets go before the session
    // they were wired to, and the session goes before the target it works on.
    servertest::Targets::Target target;
    session::ClerkSession clerk;
    TDtmNmDmovs data;
    ScreenStandIn screen;
};

// Each dataset records when it opens; the screen's steps record themselves.
void recordOpenings(QList<SClientDataSet*> dataSets, QStringList& steps)
{
    // Replaces any BeforeOpen handler already set and keeps a reference to the list, which must
    // outlive every later opening. Openings and screen steps share one list, so their relative
    // order can be checked.
    for (SClientDataSet* dataSet : dataSets)
        dataSet->BeforeOpen = [&steps](dataset::DataSet& opening) { steps << opening.objectName(); };
}

TEST_P(ClerkSessionTest, TheCompanyChangeRunsEveryStepInItsOrderForTheNewCompany)
{
    // The handlers are set after sign-in and just before the change, so the list holds only what
    // the change itself opens.
    recordOpenings(data.LookupCatalog() << &clerk.companyRecord() << data.QryNmDmovs, screen.steps);
    // Stays 0 if the signal is never emitted. Reading the tag inside the handler shows that the
    // new company is already in place when listeners hear of it, not merely once the change has
    // returned.
    int companyWhenAsked = 0;
    QObject::connect(&clerk, &session::ClerkSession::companySelected, [&] { companyWhenAsked = Application->Tag; });
    clerk.changeCompany(7);

    // Two screen steps and thirteen openings. The company record and QryNmParIC open before the
    // information keys are registered, the other ten lookups after, and the movements last.
    // Comparing whole lists also catches a step that runs twice.
    EXPECT_EQ(screen.steps, (QStringList{"programas relacionados", "CdsGnEmpr", "QryNmParIC", "llaves de información",
                                         "QryNmConce", "QryNmBepro", "QryNmCtaco", "QryIcArbCc", "QryGnCcost", "QryNmSapCo",
                                         "QryIcArbSu", "QryIcArbPr", "QryIcArbAr", "QryGnTerce", "QryNmDmovs"}));
    EXPECT_EQ(companyWhenAsked, 7);
    EXPECT_EQ(gStCodiEmpr, QStringLiteral("7"));
    // Without this check an empty dataset would pass the loop below with nothing compared.
    ASSERT_GT(movements().RecordCount(), 0);
    for (movements().First(); !movements().Eof(); movements().Next())
        ASSERT_EQ(movements().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 7);
    EXPECT_EQ(clerk.companyRecord().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 7);
}

// Every step of the change is made to fail, one at a time, for company 7
// only: the change raises naming both companies, and the globals, the
// company record, the catalog, the screen's steps and the movements are all
// on company 3 again; a new movement gets company 3.
TEST_P(ClerkSessionTest, AFaultAtEachStepOfTheCompanyChangeLeavesEverythingOnThePreviousCompany)
{
    recordOpenings(data.LookupCatalog() << &clerk.companyRecord() << data.QryNmDmovs, screen.steps);
    clerk.changeCompany(7);
    // A copy, taken before the return to company 3 adds its own steps to screen.steps. The loop
    // below therefore goes through each step once.
    const QStringList stepNames = screen.steps;   // every step, in order, as the change runs them
    ASSERT_EQ(stepNames.size(), 15);
    clerk.changeCompany(3);
    // The row count of an undisturbed company 3, against which each recovery is compared.
    const int companyThreeRows = movements().RecordCount();

    QList<dataset::DataSet*> companyData{&clerk.companyRecord(), data.QryNmDmovs};
    for (SClientDataSet* lookup : data.LookupCatalog())
        companyData << lookup;
    for (const QString& failing : std::as_const(stepNames)) {
        SCOPED_TRACE(failing.toStdString());
        // Raises only while the tag is 7, so the same step succeeds when the session runs it again
        // on its way back to 3. The name is captured by value, so the handlers hold their own
        // copy.
        const auto faultFor7 = [failing](const QString& step) {
            if (step == failing && Application->Tag == 7)
                throw rtl::Exception(QStringLiteral("falla en ") + step);
        };
        screen.failAt = faultFor7;
        // These handlers take the place of the recording ones; from here on the openings are no
        // longer added to screen.steps.
        for (dataset::DataSet* each : companyData)
            each->BeforeOpen = [faultFor7](dataset::DataSet& opening) { faultFor7(opening.objectName()); };
        // Emptied so that the last entry, checked below, can only come from this round.
        screen.companiesShown.clear();

        try {
            clerk.changeCompany(7);
            ADD_FAILURE() << "the change did not fail";
        } catch (const rtl::Exception& error) {
            // The message must carry three things: the company that was asked for, the original
            // fault, and the company the session is still on.
            EXPECT_TRUE(error.message().contains(QLatin1String("empresa 7"))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String("falla en ") + failing)) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QLatin1String("sigue en la empresa 3"))) << error.message().toStdString();
        }
        EXPECT_EQ(Application->Tag, 3);
        EXPECT_EQ(gStCodiEmpr, QStringLiteral("3"));
        // If the first screen step fails for 7, it records no company, so the list may have no
        // entry for 7 at all; the default of 3 covers an empty list. A last entry of 7 would mean
        // the screen was left showing the company that failed.
        EXPECT_NE(screen.companiesShown.value(screen.companiesShown.size() - 1, QStringLiteral("3")), QStringLiteral("7"))
            << "the screen's steps ran again for 3";
        EXPECT_EQ(clerk.companyRecord().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 3);
        for (SClientDataSet* lookup : data.LookupCatalog()) {
            // Asserted before the parameter is read, because a lookup left closed by the failed
            // change would already be a failed recovery.
            ASSERT_TRUE(lookup->Active()) << lookup->objectName().toStdString();
            EXPECT_EQ(lookup->Params()[0].Value().toInt(), 3) << lookup->objectName().toStdString();
        }
        ASSERT_TRUE(movements().Active());
        EXPECT_EQ(movements().RecordCount(), companyThreeRows);
        for (movements().First(); !movements().Eof(); movements().Next())
            ASSERT_EQ(movements().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 3);
        // A new row takes its company from the session's state rather than from the rows just
        // read, so it shows whether that state went back too. Cancel drops the row, leaving
        // nothing pending for the next round to ask about.
        movements().Append();
        EXPECT_EQ(movements().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 3);
        movements().Cancel();
    }
}

// When the way back fails as well, nothing is left to save over two companies.
TEST_P(ClerkSessionTest, ACompanyChangeThatCannotGoBackEitherClosesTheMovements)
{
    clerk.changeCompany(3);
    // The company record opens for 7, then fails for 3; the catalog fails for 7.
    clerk.companyRecord().BeforeOpen = [](dataset::DataSet&) {
        // The tag is 3 again only when the session tries to restore the previous company, so this
        // fault hits the way back and not the way out.
        if (Application->Tag == 3)
            throw rtl::Exception(QStringLiteral("registro de la empresa perdido"));
    };
    // QryNmParIC opens right after the company record, so the record is already on 7 when this
    // fails and there is something to undo.
    data.QryNmParIC->BeforeOpen = [](dataset::DataSet&) {
        if (Application->Tag == 7)
            throw rtl::Exception(QStringLiteral("parámetros perdidos"));
    };
    try {
        clerk.changeCompany(7);
        ADD_FAILURE() << "the change did not fail";
    } catch (const rtl::Exception& error) {
        // Both faults have to arrive in the one exception: the reason the change failed and the
        // reason it could not be undone.
        EXPECT_TRUE(error.message().contains(QStringLiteral("parámetros perdidos"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QLatin1String("registro de la empresa perdido"))) << error.message().toStdString();
    }
    EXPECT_FALSE(movements().Active()) << "no movement can be saved on a screen of two companies";
    EXPECT_FALSE(clerk.hasPendingChanges());
}

TEST_P(ClerkSessionTest, EveryPostedChangeIsAppliedAtOnceAndAnotherClerkSeesIt)
{
    clerk.changeCompany(3);
    // The spy starts after the company change and counts from there: 1 for the marking, 2 for the
    // description and 3 for the deletion.
    QSignalSpy applied(&clerk, &session::ClerkSession::changesApplied);
    const QString marked = markPendingMovement(QStringLiteral("APLICADO"));
    EXPECT_EQ(applied.count(), 1);
    typeDescription(QStringLiteral("CORREGIDO POR LA SESION"));
    movements().Post();   // as the navigator posts: the session applies without being asked
    EXPECT_EQ(applied.count(), 2);
    // An empty change log shows that the client regards the edit as delivered; the next check
    // reads the database itself.
    EXPECT_EQ(movements().ChangeCount(), 0);
    EXPECT_EQ(storedDescriptions(marked), QStringList{"CORREGIDO POR LA SESION"});

    // A deletion needs no Post to reach the database; the session applies it as it applies a
    // posted edit.
    movements().Delete();
    EXPECT_EQ(applied.count(), 3);
    EXPECT_TRUE(storedDescriptions(marked).isEmpty());
}

TEST_P(ClerkSessionTest, AChangeRefusedBecauseAnotherClerkChangedTheRowStaysWithTheClerk)
{
    clerk.changeCompany(3);
    const QString marked = markPendingMovement(QStringLiteral("EN DISPUTA"));

    // Another clerk, with a session and a connection of their own, changes the row first.
    session::ClerkSession other;
    SClientDataSet theirs;
    theirs.RemoteServer = &other.connection();
    theirs.SetProviderName(QStringLiteral("DtsPNmDmovs"));
    theirs.SetCommandText(QStringLiteral("SELECT * FROM NM_DMOVS WHERE ") + marked);
    other.bindMovements(theirs);
    other.signIn();
    theirs.Open();
    theirs.Edit();
    theirs.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("LO QUE ESCRIBIO OTRO"));
    theirs.Post();

    QSignalSpy refused(&clerk, &session::ClerkSession::changesRefused);
    typeDescription(QStringLiteral("LO QUE ESCRIBIO ESTE"));
    // The refusal reaches whoever posted as an exception, and is also announced by the signal and
    // kept in refusedChanges, so a handler that swallows the exception does not lose it.
    EXPECT_THROW(movements().Post(), rtl::Exception);
    EXPECT_EQ(refused.count(), 1);
    ASSERT_EQ(clerk.refusedChanges().size(), 1);
    EXPECT_FALSE(clerk.refusedChanges().first().error.isEmpty());
    EXPECT_EQ(text("MOV_DESC"), QStringLiteral("LO QUE ESCRIBIO ESTE")) << "the clerk's value stays on screen";
    EXPECT_EQ(storedDescriptions(marked), QStringList{"LO QUE ESCRIBIO OTRO"});

    // The clerk takes what the database holds.
    clerk.reconciliation().choose(clerk.reconciliation().read().value(0), dataset::ReconcileChoice::TakeTheirs);
    // Taking the other clerk's value empties the log and brings the record up to date, while the
    // stored description stays as the other clerk left it.
    EXPECT_TRUE(clerk.refusedChanges().isEmpty());
    EXPECT_FALSE(clerk.hasPendingChanges());
    EXPECT_EQ(text("MOV_DESC"), QStringLiteral("LO QUE ESCRIBIO OTRO"));
    EXPECT_EQ(storedDescriptions(marked), QStringList{"LO QUE ESCRIBIO OTRO"});
}

TEST_P(ClerkSessionTest, TheFilterAsksAboutTheEditInProgressThenNarrowsTheMovements)
{
    using session::PendingAnswer;
    const struct {
        PendingAnswer answer;
        bool stored;     // the edit reached the database
        bool filtered;
    } cases[] = {{PendingAnswer::Apply, true, true}, {PendingAnswer::Discard, false, true}, {PendingAnswer::Keep, false, false}};
    clerk.changeCompany(3);
    for (const auto& each : cases) {
        SCOPED_TRACE(int(each.answer));
        // Empty criteria lift the filter of the previous case. Otherwise the count below would be
        // of credits only, and the movement to mark would be looked for among them.
        clerk.filterMovements({});
        const int all = movements().RecordCount();
        const QString marked = markPendingMovement(QStringLiteral("FILTRADO %1").arg(int(each.answer)));
        const QString typed = QStringLiteral("ANTES DEL FILTRO %1").arg(int(each.answer));
        typeDescription(typed);
        screen.answer = each.answer;
        screen.questions = 0;
        // Returns true only if the filter was put on. With Apply the edit is stored first, with
        // Discard it is dropped, and with Keep the call returns false and leaves rows and edit
        // alone.
        EXPECT_EQ(clerk.filterMovements(clerk.movementCriteria(QStringLiteral("NAT_TRAN = 'C'"))), each.filtered);

        EXPECT_EQ(screen.questions, 1);
        EXPECT_EQ(screen.asked, session::PendingOccasion::Filtering);
        // Compares two booleans: whether the typed text is in the database, and whether this
        // answer should have put it there.
        EXPECT_EQ(storedDescriptions(marked) == QStringList{typed}, each.stored);
        if (!each.filtered) {
            EXPECT_EQ(movements().RecordCount(), all);
            EXPECT_EQ(movements().State(), dataset::dsEdit) << "the edit stays where the clerk left it";
            EXPECT_EQ(text("MOV_DESC"), typed);
            // Keep leaves the edit open, so the test drops it here rather than leave work pending.
            clerk.discardPendingChanges();
            continue;
        }
        // The expected number is read on a separate connection with the company and nature written
        // out, so it does not depend on the session's own filter.
        const int credits = storedDescriptions(QStringLiteral("COD_EMPR = 3 AND NAT_TRAN = 'C'")).size();
        ASSERT_GT(credits, 0);
        EXPECT_EQ(movements().RecordCount(), credits);
        for (movements().First(); !movements().Eof(); movements().Next())
            ASSERT_EQ(text("NAT_TRAN"), QStringLiteral("C"));
    }
    // The text is refused while the criteria are being built, before any filter is applied. Joined
    // by OR, 1 = 1 would match every row instead of narrowing them.
    EXPECT_THROW(clerk.movementCriteria(QStringLiteral("NAT_TRAN = 'C' OR 1 = 1")), rtl::Exception);
}

// A change the server refused and the clerk left for later is pending work
// like any other: reading the movements again asks first, and only the
// clerk's Discard drops it.
TEST_P(ClerkSessionTest, AChangeLeftForLaterStaysUntilTheClerkDiscardsItWhateverReadsTheMovementsAgain)
{
    using session::PendingAnswer;
    // The two ways of reading again, in the same order as the occasions below, so one index picks
    // the call and the question it should raise.
    const std::function<bool()> readsAgain[] = {
        [this] { return clerk.filterMovements(clerk.movementCriteria(QStringLiteral("VAL_TRAN > 0"))); },
        [this] { return clerk.refreshMovements(); },
    };
    const session::PendingOccasion occasions[] = {session::PendingOccasion::Filtering,
                                                  session::PendingOccasion::Refreshing};
    clerk.changeCompany(3);
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path);
        // On the second path the VAL_TRAN > 0 filter from the first is still on, so the movement
        // is found among the filtered rows. The path number keeps the two references apart.
        const QString marked = markPendingMovement(QStringLiteral("PARA DESPUES %1").arg(path));
        const QString mine = QStringLiteral("MIO %1").arg(path), theirs = QStringLiteral("DEL OTRO %1").arg(path);
        refuseMyDescription(marked, mine, theirs);
        clerk.reconciliation().choose(clerk.reconciliation().read().value(0), dataset::ReconcileChoice::LeaveForLater);

        screen.questions = 0;
        screen.answer = PendingAnswer::Keep;
        EXPECT_FALSE(readsAgain[path]());
        EXPECT_EQ(screen.asked, occasions[path]);
        EXPECT_EQ(clerk.refusedChanges().size(), 1) << "kept";
        EXPECT_EQ(text("MOV_DESC"), mine);

        // The database still holds the other clerk's text, so applying again meets the same
        // conflict, and the reading does not go ahead.
        screen.answer = PendingAnswer::Apply;   // refused again: the work stays
        EXPECT_THROW(readsAgain[path](), rtl::Exception);
        EXPECT_EQ(clerk.refusedChanges().size(), 1);
        EXPECT_EQ(text("MOV_DESC"), mine);

        screen.answer = PendingAnswer::Discard;
        EXPECT_TRUE(readsAgain[path]());
        // One question for each of the answers Keep, Apply and Discard: the refused change is
        // asked about again until it is gone.
        EXPECT_EQ(screen.questions, 3);
        EXPECT_FALSE(clerk.hasPendingChanges());
        EXPECT_EQ(storedDescriptions(marked), QStringList{theirs});
    }
    screen.questions = 0;
    EXPECT_TRUE(clerk.refreshMovements());
    EXPECT_EQ(screen.questions, 0) << "nothing pending, nothing asked";
}

TEST_P(ClerkSessionTest, TheHostsConditionStaysUnderEveryCompanyAndEveryFilter)
{
    // Set once, before any company is chosen, and never repeated, so the session itself has to
    // carry it through both company changes and the filters.
    clerk.setHostCondition(QStringLiteral("AND NAT_TRAN = 'D'"));
    for (int company : {3, 7}) {
        clerk.changeCompany(company);
        // Adds a second condition on top of the host's. If the filter replaced it instead,
        // movements of another nature could appear and the loop below would fail.
        clerk.filterMovements(clerk.movementCriteria(QStringLiteral("VAL_TRAN > 0")));
        ASSERT_GT(movements().RecordCount(), 0) << company;
        for (movements().First(); !movements().Eof(); movements().Next())
            ASSERT_EQ(text("NAT_TRAN"), QStringLiteral("D")) << company;
    }
}

TEST_P(ClerkSessionTest, SettlingPendingWorkDoesWhatTheClerkAnswers)
{
    // Each row gives the answer, what settlePendingChanges should return, whether the typed text
    // is stored, and whether the record is still being edited.
    const struct {
        const char* name;
        session::PendingAnswer answer;
        bool goesOn;
        bool stored;
        bool stillEditing;
    } cases[] = {
        {"apply", session::PendingAnswer::Apply, true, true, false},
        {"discard", session::PendingAnswer::Discard, true, false, false},
        {"keep", session::PendingAnswer::Keep, false, false, true},
    };
    clerk.changeCompany(3);
    // True means the caller may go on, and with nothing pending that is the result without any
    // question.
    EXPECT_TRUE(clerk.settlePendingChanges());
    EXPECT_EQ(screen.questions, 0) << "nothing pending: nothing to ask";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QString marked = markPendingMovement(QLatin1String(each.name));
        const QString description = QStringLiteral("RESPUESTA ") + QString::fromLatin1(each.name).toUpper();
        typeDescription(description);
        screen.answer = each.answer;
        EXPECT_EQ(clerk.settlePendingChanges(), each.goesOn);
        EXPECT_EQ(storedDescriptions(marked).contains(description), each.stored);
        EXPECT_EQ(movements().State() == dataset::dsEdit, each.stillEditing);
        if (movements().State() == dataset::dsEdit)
            movements().Cancel();
    }
    // The counter is not reset between cases, so 3 means one question for each and none for the
    // marking, which is applied as soon as it is posted.
    EXPECT_EQ(screen.questions, 3);
}

TEST_P(ClerkSessionTest, ACompanyChangeWithWorkPendingAsksAndEachAnswerDoesWhatItSays)
{
    const struct {
        const char* name;
        session::PendingAnswer answer;
        bool changed;   // the session went on to company 7
        bool stored;    // the edit reached the database
    } cases[] = {
        {"aplicar", session::PendingAnswer::Apply, true, true},
        {"descartar", session::PendingAnswer::Discard, true, false},
        {"cancelar", session::PendingAnswer::Keep, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Brings the session back from company 7 after the cases that went there. Nothing is
        // pending at this point, so the answer left over from the previous case plays no part.
        clerk.changeCompany(3);
        const QString marked = markPendingMovement(QLatin1String(each.name));
        const QString description = QStringLiteral("ANTES DE CAMBIAR ") + QString::fromLatin1(each.name).toUpper();
        typeDescription(description);
        screen.answer = each.answer;
        screen.questions = 0;
        EXPECT_EQ(clerk.changeCompany(7), each.changed);
        EXPECT_EQ(screen.questions, 1);
        EXPECT_EQ(screen.asked, session::PendingOccasion::CompanyChange);
        EXPECT_EQ(storedDescriptions(marked).contains(description), each.stored);
        EXPECT_EQ(Application->Tag, each.changed ? 7 : 3);
        // Checked on the row as well as on the tag, because the movements shown must belong to the
        // company the session says it is on.
        EXPECT_EQ(movements().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), each.changed ? 7 : 3);
        if (!each.changed) {
            EXPECT_EQ(movements().State(), dataset::dsEdit) << "the edit stays on screen";
            EXPECT_EQ(text("MOV_DESC"), description);
            movements().Cancel();
        }
    }
}

TEST_P(ClerkSessionTest, ACompanyChangeWhoseApplyIsRefusedKeepsTheCompanyAndTheWork)
{
    clerk.changeCompany(3);
    const QString marked = markPendingMovement(QStringLiteral("RECHAZADO"));
    anotherClerkWrites(marked, "MOV_DESC", QStringLiteral("LO QUE ESCRIBIO OTRO"));
    typeDescription(QStringLiteral("LO QUE ESCRIBIO ESTE"));
    screen.answer = session::PendingAnswer::Apply;
    // Apply fails inside the company change, so the refusal comes out of changeCompany and the
    // session must not go on to 7, where the refused edit would no longer be on screen.
    EXPECT_THROW(clerk.changeCompany(7), rtl::Exception);
    EXPECT_EQ(Application->Tag, 3);
    EXPECT_EQ(movements().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 3);
    EXPECT_EQ(clerk.refusedChanges().size(), 1);
    EXPECT_EQ(text("MOV_DESC"), QStringLiteral("LO QUE ESCRIBIO ESTE"));
    EXPECT_EQ(storedDescriptions(marked), QStringList{"LO QUE ESCRIBIO OTRO"});
}

TEST_P(ClerkSessionTest, TheStopDropsThePendingWorkWithoutAsking)
{
    clerk.changeCompany(3);
    const QString marked = markPendingMovement(QStringLiteral("AL DETENER"));
    typeDescription(QStringLiteral("SIN APLICAR"));
    screen.questions = 0;
    clerk.discardPendingChanges();
    EXPECT_EQ(screen.questions, 0);
    EXPECT_FALSE(clerk.hasPendingChanges());
    // The row is still found, since its reference was applied before the description was typed;
    // only the unposted text is gone.
    EXPECT_FALSE(storedDescriptions(marked).contains(QStringLiteral("SIN APLICAR")));
}

// A change left for later and settled afterwards, from another movement,
// leaves the clerk on the movement they are on.
TEST_P(ClerkSessionTest, SettlingARefusedChangeFromAnotherMovementLeavesTheClerkWhereTheyWere)
{
    // The stored texts end in the position of their case, 0 or 1, because the loop builds the
    // descriptions from the same index. Reordering the cases means changing the texts too.
    const struct {
        dataset::ReconcileChoice choice;
        const char* stored;   // the description the database keeps
    } cases[] = {{dataset::ReconcileChoice::KeepMine, "MIO DE LEJOS 0"},
                 {dataset::ReconcileChoice::TakeTheirs, "DEL OTRO DE LEJOS 1"}};
    clerk.changeCompany(3);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const QString marked = markPendingMovement(QStringLiteral("LEJOS %1").arg(i));
        refuseMyDescription(marked, QStringLiteral("MIO DE LEJOS %1").arg(i), QStringLiteral("DEL OTRO DE LEJOS %1").arg(i));
        clerk.reconciliation().choose(clerk.reconciliation().read().value(0), dataset::ReconcileChoice::LeaveForLater);
        // Moves off the disputed row: from record 5 to the first, from record 1 to the last. That
        // takes at least two movements, and the ASSERT below confirms that the cursor has left.
        movements().RecNo() > 1 ? movements().First() : movements().Last();
        const int recNo = movements().RecNo();
        ASSERT_NE(text("MOV_REFE"), QStringLiteral("LEJOS %1").arg(i));

        clerk.reconciliation().choose(clerk.reconciliation().read().value(0), cases[i].choice);
        EXPECT_EQ(storedDescriptions(marked), QStringList{cases[i].stored});
        EXPECT_FALSE(clerk.hasPendingChanges());
        // Settling has to work on the disputed row, so the cursor must be put back afterwards
        // where it was.
        EXPECT_EQ(movements().RecNo(), recNo);
    }
}

TEST_P(ClerkSessionTest, EachChoiceOnARefusedChangeLeavesTheDatabaseAndTheLogAsItSays)
{
    // Only KeepMine writes at once. EditAgain takes the change out of the log and reopens the
    // record, so the database keeps the other text until the clerk posts. LeaveForLater is the one
    // that leaves an entry waiting.
    const struct {
        const char* name;
        dataset::ReconcileChoice choice;
        bool storedMine;   // the database holds the clerk's description afterwards
        bool shownMine;    // the clerk's record shows it
        int waiting;       // refused changes left
        dataset::TDataSetState state;
    } cases[] = {
        {"conservar el mio", dataset::ReconcileChoice::KeepMine, true, true, 0, dataset::dsBrowse},
        {"tomar el suyo", dataset::ReconcileChoice::TakeTheirs, false, false, 0, dataset::dsBrowse},
        {"editar de nuevo", dataset::ReconcileChoice::EditAgain, false, true, 0, dataset::dsEdit},
        {"dejar para despues", dataset::ReconcileChoice::LeaveForLater, false, true, 1, dataset::dsBrowse},
    };
    clerk.changeCompany(3);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QString name = QString::fromLatin1(each.name).toUpper();
        const QString mine = QStringLiteral("ESTE: ") + name;
        const QString theirs = QStringLiteral("OTRO: ") + name;
        // References are cut to 15 characters, so DEJAR PARA DESPUES becomes DEJAR PARA DESP. The
        // four names still differ after the cut.
        const QString marked = markPendingMovement(name.left(15));
        refuseMyDescription(marked, mine, theirs);
        const QList<dataset::RefusedChange> refused = clerk.reconciliation().read();
        ASSERT_EQ(refused.size(), 1);
        clerk.reconciliation().choose(refused.first(), each.choice);
        EXPECT_EQ(storedDescriptions(marked), QStringList{each.storedMine ? mine : theirs});
        EXPECT_EQ(text("MOV_DESC"), each.shownMine ? mine : theirs);
        EXPECT_EQ(clerk.refusedChanges().size(), each.waiting);
        EXPECT_EQ(movements().State(), each.state);
        if (each.state == dataset::dsEdit) {
            // This Post is not refused: editing again starts from the row as the other clerk left
            // it, so there is no longer a conflict.
            movements().Post();   // the clerk applies the record edited again
            EXPECT_EQ(storedDescriptions(marked), QStringList{mine});
        }
        // LeaveForLater still has its entry in the log here; dropping it lets the next case count
        // exactly one refusal.
        clerk.discardPendingChanges();
    }
}

TEST_P(ClerkSessionTest, KeepingMineOverAMovementTheOtherClerkImputedIsRefusedByTheImputedGuard)
{
    clerk.changeCompany(3);
    const QString marked = markPendingMovement(QStringLiteral("IMPUTADO LUEGO"));
    refuseMyDescription(marked, QStringLiteral("LO QUE ESCRIBIO ESTE"), QStringLiteral("LO QUE ESCRIBIO OTRO"));
    // Comes after the refusal because an imputed movement takes no more edits; imputed first, the
    // row would have stopped the other clerk's description as well.
    anotherClerkWrites(marked, "EST_MOVI", QStringLiteral("S"));
    // Read once and used for both choices, which works because a choice that fails leaves the
    // entry in the log.
    const dataset::RefusedChange refused = clerk.reconciliation().read().value(0);
    for (const dataset::ReconcileChoice choice : {dataset::ReconcileChoice::KeepMine, dataset::ReconcileChoice::EditAgain}) {
        try {
            clerk.reconciliation().choose(refused, choice);
            ADD_FAILURE() << "an imputed movement took the change";
        } catch (const rtl::Exception& error) {
            // The text tells the guard's refusal from an ordinary conflict between two clerks,
            // which would also raise an rtl::Exception.
            EXPECT_TRUE(error.message().contains(QLatin1String("Imputado"))) << error.message().toStdString();
        }
        EXPECT_EQ(clerk.refusedChanges().size(), 1);
        // Browse state shows that EditAgain did not leave an imputed record open for editing.
        EXPECT_EQ(movements().State(), dataset::dsBrowse);
    }
    EXPECT_EQ(storedDescriptions(marked), QStringList{"LO QUE ESCRIBIO OTRO"});
}

// Runs each test above once per backend, with kindName supplying the suffix that tells the two
// runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, ClerkSessionTest, testing::Values(Kind::Sqlite, Kind::Postgres), servertest::kindName);

} // namespace
