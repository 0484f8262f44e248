// A clerk's session through the host's window with the real module, as
// random sequences of actions (edit, post, cancel, next, filter, Refrescar,
// company change, close, another user's write or delete, each answer to the question
// about pending work and each choice in the window of refused changes),
// checked after every step against a model of what the database and the
// screen must hold (ClerkModel). Each action is a row of the table in
// SetUp: what it needs of the model, and what it does to the window and to
// the model. The seeds are fixed; ./reliability runs longer sequences.

#include "framework/kit/ReconcileWindow.h"
#include "framework/kit/TZNavegador.h"
#include "framework/norma/Application.h"
#include "framework/session/ClerkSession.h"
#include "platform/dataset/Field.h"
#include "tests/e2e/ClerkModel.h"
#include "tests/reliability/CaseCount.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/HostDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using clerkmodel::Answer;
using clerkmodel::Choice;
using testing_support::DemoDatabase;
using testing_support::HostDriver;

// Drives the host's window and the model side by side with random actions, and compares the two
// after each one. An action that may open dialogs first moves the model, which tells what has to
// appear, then queues the handlers that will answer, and only then clicks or presses the key. The
// handlers therefore run inside the click, and those for refused changes move the model further.
// One random generator, seeded per test, makes every choice, so an additional draw anywhere
// changes the rest of a seed's sequence.
const char* answerButton(Answer answer)
{
    switch (answer) {
    case Answer::Apply: return "Aplicar";
    case Answer::Discard: return "Descartar";
    case Answer::Keep: return "Cancelar";
    }
    return "";
}

// The trace writes a choice as its index in this table, so "elige 2" is EditAgain; reordering the
// rows changes what a seed does.
const struct {
    Choice choice;
    dataset::ReconcileChoice button;
} kChoices[] = {{Choice::KeepMine, dataset::ReconcileChoice::KeepMine},
                {Choice::TakeTheirs, dataset::ReconcileChoice::TakeTheirs},
                {Choice::EditAgain, dataset::ReconcileChoice::EditAgain},
                {Choice::LeaveForLater, dataset::ReconcileChoice::LeaveForLater}};

// possible is asked of the model just before a step and must have no effects; run has to leave
// window and model in step, even when the clerk's answer stops the action.
struct Action {
    const char* name;
    std::function<bool()> possible;
    std::function<void()> run;
};

class ClerkSessionModelTest : public testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        // Movement 4 becomes 'M4' with 'INICIAL 4'. The reference is the key of the model's maps,
        // so it has to be unique, and this must run before the session reads the table.
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N', MOV_REFE = 'M' || ID_DMOV, "
                                        "MOV_DESC = 'INICIAL ' || ID_DMOV"));
        for (const QVariantList& row : database.rows(QStringLiteral("SELECT MOV_REFE, COD_EMPR FROM NM_DMOVS")))
            model.companyOf[row.at(0).toString().trimmed()] = row.at(1).toInt();
        // Has to precede startHost, whose readAgain copies from stored into read.
        model.stored = storedDescriptions();
        random.seed(GetParam());
        startHost();
        actions = {
            {"editar la descripción", [] { return true; }, [this] { typeDescription(); }},
            {"grabar", [this] { return model.edit.has_value(); }, [this] { save(); }},
            {"cancelar", [this] { return model.edit.has_value(); }, [this] { cancel(); }},
            {"siguiente", [this] { return !model.edit && model.position + 1 < model.order.size(); },
             [this] { next(); }},
            {"filtrar", [] { return true; }, [this] { readAgain(true); }},
            // The navigator offers Refrescar only once the edit is posted or cancelled.
            {"refrescar", [this] { return !model.edit; }, [this] { readAgain(false); }},
            {"cambiar de empresa", [] { return true; }, [this] { changeCompany(); }},
            {"otro usuario escribe", [this] { return !model.order.isEmpty(); }, [this] { anotherUserWrites(); }},
            {"otro usuario borra", [this] { return model.order.size() > 3; }, [this] { anotherUserDeletes(); }},
            {"cerrar", [] { return true; }, [this] { closeWindow(); }},
        };
    }

    void startHost()
    {
        // Destroys the old host first; assigning over it would build the new one while the old
        // still existed.
        host.reset();
        host = std::make_unique<HostDriver>(database);
        ASSERT_TRUE(host->start());
        model.company = 3;
        model.discard();
        // The order is taken from the session's own dataset, not predicted, so this can only come
        // after a successful start.
        model.readAgain(shownOrder());
    }

    session::ClerkSession& session() const { return *Application->Session(); }
    dataset::DataSet& movements() const { return *session().movements(); }

    // The movements by reference, as the grid holds them.
    QList<QString> shownOrder() const
    {
        QList<QString> order;
        const dataset::Field& reference = movements().FieldByName(QStringLiteral("MOV_REFE"));
        for (int row = 0; row < movements().RecordCount(); ++row)
            order << movements().RecordValue(row, reference).toString().trimmed();
        return order;
    }
    // References and descriptions are trimmed here as in the other readers, so that padding never
    // counts as a difference.
    QMap<QString, QString> storedDescriptions() const
    {
        QMap<QString, QString> stored;
        for (const QVariantList& row : database.rows(QStringLiteral("SELECT MOV_REFE, MOV_DESC FROM NM_DMOVS")))
            stored[row.at(0).toString().trimmed()] = row.at(1).toString().trimmed();
        return stored;
    }

    // The list must not be empty: the distribution includes both ends, and a size of 0 would ask
    // for the range 0 to -1.
    template <class T>
    T pick(const QList<T>& among)
    {
        return among.at(std::uniform_int_distribution<qsizetype>(0, among.size() - 1)(random));
    }

    // The dialogs an action must open, in order; each records that it came.
    void expectQuestion(Answer answer, const char* occasion)
    {
        // Counted when the dialog is expected, while the handler counts when it comes; check
        // compares the two, so a dialog that never opened shows up there.
        ++dialogsExpected;
        host->whenDialog([this, answer, occasion](QWidget& dialog) {
            ++dialogsSeen;
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            EXPECT_TRUE(box && box->text().contains(QLatin1String(occasion)))
                << "expected the question before " << occasion << ", saw " << dialog.windowTitle().toStdString();
            // A button's text may carry the shortcut mark, so "&Aplicar" has to match "Aplicar".
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text().remove(u'&') == QLatin1String(answerButton(answer))) {
                    host->click(button);
                    return;
                }
            ADD_FAILURE() << "no " << answerButton(answer);
            // Without the button the dialog is closed all the same, so that the action waiting on
            // it can return and the failure be reported.
            dialog.close();
        });
    }
    // The window of refused changes, for exactly the movements refused; each
    // is settled with a random choice among those the window offers for it.
    void expectReconcile(const QList<QString>& refused)
    {
        ++dialogsExpected;
        host->whenDialog([this, refused](QWidget& dialog) {
            ++dialogsSeen;
            auto* window = qobject_cast<kit::ReconcileWindow*>(&dialog);
            if (!window) {
                ADD_FAILURE() << "expected the window of refused changes, saw " << dialog.windowTitle().toStdString();
                dialog.close();
                return;
            }
            QStringList offered;
            for (const dataset::RefusedChange& change : window->offered())
                offered << referenceOf(change);
            QStringList expected = refused;
            // Both lists are sorted because only which movements are offered matters here, not
            // their order.
            offered.sort();
            expected.sort();
            EXPECT_EQ(offered, expected);
            // Each pass settles the row selected at that moment and asks the window again, since a
            // click can change the rows or close it.
            while (window->isVisible() && !window->offered().isEmpty()) {
                const QString movement = referenceOf(window->offered().at(window->records()->currentRow()));
                QList<int> enabled;
                for (int i = 0; i < int(std::size(kChoices)); ++i)
                    if (window->button(kChoices[i].button)->isEnabled())
                        enabled << i;
                // Drawing among the enabled buttons leaves it to the window which choices suit a
                // change; the number drawn is an index into kChoices.
                const int choice = pick(enabled);
                trace << QStringLiteral("  elige %1 para %2").arg(choice).arg(movement);
                model.choose(movement, kChoices[choice].choice);
                host->click(window->button(kChoices[choice].button));
            }
        });
    }
    // Takes the original value, the one the clerk's session had read, as the key into the model;
    // empty when the change has no such field.
    static QString referenceOf(const dataset::RefusedChange& change)
    {
        for (const dataset::FieldComparison& field : change.fields)
            if (field.name == QLatin1String("MOV_REFE"))
                return field.original.trimmed();
        return {};
    }
    // The apply the model made: the refused ones, when any, go to their window.
    void expectRefusals(const QList<QString>& refused)
    {
        if (!refused.isEmpty())
            expectReconcile(refused);
    }
    // The question, when there is work pending, answered at random; true
    // when the action goes on.
    bool settleFirst(const char* occasion)
    {
        // With nothing pending no question is queued, and one that came anyway would not be
        // answered from here.
        if (!model.hasWork())
            return true;
        const Answer answer = pick(QList<Answer>{Answer::Apply, Answer::Discard, Answer::Keep});
        trace << QStringLiteral("  responde %1").arg(QLatin1String(answerButton(answer)));
        // Queued before the refusals because the question opens first, and applying from it is
        // what leads to the window of refused changes.
        expectQuestion(answer, occasion);
        QList<QString> refused;
        // The model applies or discards now, before the window has done anything; the caller must
        // therefore perform its click even when this returns false.
        const bool goesOn = model.settle(answer, &refused);
        expectRefusals(refused);
        return goesOn;
    }

    void typeDescription()
    {
        // The counter is shared with the other user's texts, so no two texts typed or written in a
        // test are equal and a change can't pass unnoticed.
        const QString text = QStringLiteral("OFICINISTA %1").arg(++typed);
        host->click(host->find("DBEdtMOV_DESC"));
        // Selects the old description so that the typed text replaces it instead of being
        // inserted.
        host->press(Qt::Key_A, Qt::ControlModifier);
        host->type(text);
        model.edit = clerkmodel::Edit{model.current(), text};
    }
    void save()
    {
        // The model posts first: its answer decides whether a handler must be waiting when Ctrl+S
        // opens the window of refused changes.
        expectRefusals(model.post(false));
        host->press(Qt::Key_S, Qt::ControlModifier);
    }
    void cancel()
    {
        // Drops only the edit; changes already in the log stay pending.
        model.edit.reset();
        host->click(navigatorButton(TZNavegador::nbCancel));
    }
    void next()
    {
        // The action's guard has made sure that there is a next movement and no edit in progress.
        ++model.position;
        host->click(navigatorButton(TZNavegador::nbNext));
    }
    void readAgain(bool filter)
    {
        // The filter's own dialog comes before the question about pending work, so its handler is
        // queued first. It is accepted as it stands and is not among the dialogs counted.
        if (filter)
            host->whenDialog([this](QWidget&) { host->press(Qt::Key_Return); });
        const bool goesOn = settleFirst(filter ? "filtrar los movimientos" : "refrescar los movimientos");
        // Either control must lead to the same result, so one is drawn at random.
        if (filter)
            host->click(host->find(pick(QList<QString>{QStringLiteral("TBtnFiltro"), QStringLiteral("DBQbe1")})));
        else
            host->click(navigatorButton(TZNavegador::nbRefresh));
        if (!goesOn)
            return;
        // Both are saved before readAgain, which puts the position back to 0.
        const QString was = model.current();
        const int kept = model.position;
        model.readAgain(shownOrder());
        // Refrescar stays on the clerk's movement, or where it was when another user deleted it.
        if (!filter) {
            // If the movement is gone, the old position is kept within the list: from 3, with
            // three movements left, the cursor goes to 2.
            const int same = int(model.order.indexOf(was));
            model.position = same >= 0 ? same : std::min(kept, int(model.order.size()) - 1);
        }
    }
    void changeCompany()
    {
        const bool goesOn = settleFirst("cambiar de empresa");
        auto* selector = host->find<QComboBox>("cmbEmpresa");
        selector->setFocus();
        // The test moves only between companies 3 and 5, and relies on 5 coming right after 3 in
        // the selector.
        host->press(model.company == 3 ? Qt::Key_Down : Qt::Key_Up);
        host->settle();
        if (!goesOn)
            return;
        model.company = model.company == 3 ? 5 : 3;
        model.readAgain(shownOrder());
    }
    void anotherUserWrites()
    {
        // Candidates come from companyOf, from which deletes are removed, so the update finds a
        // row. With ten movements and the current one still stored, that one is written 55 times
        // in 100: half directly, and a tenth of the other half.
        QList<QString> company;
        for (auto each = model.companyOf.cbegin(); each != model.companyOf.cend(); ++each)
            if (each.value() == model.company)
                company << each.key();
        // The current movement as often as any other of the company, while it is stored.
        const QString movement = model.stored.contains(model.current()) ? pick(QList<QString>{model.current(), pick(company)})
                                                                        : pick(company);
        // A text never used before is sure to differ from what the clerk read, so a pending change
        // to this movement will be refused when sent.
        const QString text = QStringLiteral("OTRO %1").arg(++typed);
        trace << QStringLiteral("  escribe %1 en %2").arg(text, movement);
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = '%1' WHERE MOV_REFE = '%2'").arg(text, movement));
        model.anotherUserWrites(movement, text);
    }
    // Another user deletes the current movement or one the clerk changed.
    void anotherUserDeletes()
    {
        QList<QString> among;
        // A current movement that also has a pending change is listed twice and so is twice as
        // likely; those already deleted drop out.
        for (const QString& movement : QList<QString>{model.current()} + model.pending.keys())
            if (model.stored.contains(movement))
                among << movement;
        // The step then does nothing, but check still runs after it.
        if (among.isEmpty())
            return;
        const QString movement = pick(among);
        trace << QStringLiteral("  borra %1").arg(movement);
        database.execute(QStringLiteral("DELETE FROM NM_DMOVS WHERE MOV_REFE = '%1'").arg(movement));
        model.anotherUserDeletes(movement);
    }
    void closeWindow()
    {
        const bool closes = settleFirst("cerrar");
        // QWidget::close returns whether the window accepted, which has to match the answer given
        // to the question.
        EXPECT_EQ(host->window().close(), closes);
        host->settle();
        // The new session starts again at company 3 over the same database, so what was stored
        // before closing must still be there.
        if (closes)
            startHost();
    }

    // An entry absent from actual reads as an empty string and is reported against any text the
    // model has. An empty result means that no expected entry differs.
    static std::string differences(const QMap<QString, QString>& actual, const QMap<QString, QString>& expected)
    {
        QStringList found;
        for (auto each = expected.cbegin(); each != expected.cend(); ++each)
            if (actual.value(each.key()) != each.value())
                found << QStringLiteral("%1: '%2' where the model has '%3'").arg(each.key(), actual.value(each.key()), each.value());
        return found.join(u'\n').toStdString();
    }

    QToolButton* navigatorButton(TZNavegador::TNavigateBtn which) const
    {
        return host->find<TZNavegador>("ZNvgdrFrm")->button(which);
    }

    // What the window and the database hold, against the model.
    void check()
    {
        // Lets the window finish its queued work, so that the comparisons see its final state.
        host->settle();
        EXPECT_EQ(dialogsSeen, dialogsExpected) << "the dialogs the action had to open";
        EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
        EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << host->unexpectedDialogs().join(u' ').toStdString();
        EXPECT_EQ(Application->Tag, model.company);
        EXPECT_EQ(differences(storedDescriptions(), model.stored), "") << "the database, against the model";
        EXPECT_EQ(movements().ChangeCount(), model.pending.size()) << "changes not applied";
        EXPECT_EQ(movements().State() == dataset::dsEdit, model.edit.has_value());
        EXPECT_EQ(shownOrder().join(u' ').toStdString(), QStringList(model.order).join(u' ').toStdString());
        const QString current = movements().FieldByName(QStringLiteral("MOV_REFE")).AsString().trimmed();
        EXPECT_EQ(current.toStdString(), model.current().toStdString()) << "the cursor";
        EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed().toStdString(), model.shown().toStdString())
            << "the description shown";
        EXPECT_EQ(host->find<QLabel>("LblPendientes")->isVisible(), !model.pending.isEmpty()) << "the count shown";
    }

    DemoDatabase database;
    // Declared after the database so that it is destroyed before it, as members go in reverse
    // order.
    std::unique_ptr<HostDriver> host;
    clerkmodel::Model model;
    std::mt19937 random;
    QList<Action> actions;
    QStringList trace;
    int typed = 0;
    int dialogsExpected = 0;
    int dialogsSeen = 0;
};

TEST_P(ClerkSessionModelTest, EveryStepLeavesTheDatabaseAndTheScreenAsTheModelSays)
{
    reliability::CaseCount cases;
    const int steps = reliability::scaled(30);
    // Stops at the first failure, since window and model no longer agree and later steps would
    // only repeat it. A failed start in SetUp also keeps the loop from running.
    for (int step = 0; step < steps && !HasFailure(); ++step) {
        QList<const Action*> possible;
        for (const Action& action : std::as_const(actions))
            if (action.possible())
                possible << &action;
        // The list is never empty, as several actions are possible at any time. The pointer stays
        // valid because actions does not change after SetUp.
        const Action& action = *pick(possible);
        // Written before the action runs, so that a failing step is the last one in the trace.
        trace << QStringLiteral("%1: %2 (en %3)").arg(step).arg(QString::fromUtf8(action.name), model.current());
        action.run();
        check();
        cases.count(!HasFailure());
    }
    if (HasFailure())
        ADD_FAILURE() << "seed " << GetParam() << ", steps:\n" << trace.join(u'\n').toStdString();
}

// Each seed is a test of its own, with a new database, window and model.
INSTANTIATE_TEST_SUITE_P(Seeds, ClerkSessionModelTest, testing::Values(1u, 7u, 19u, 42u, 97u, 2027u));

} // namespace
