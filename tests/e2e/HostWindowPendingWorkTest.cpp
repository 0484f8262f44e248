// No work lost, through the host's window with the real module: a company
// change with an edit in progress asks and each answer does what it says,
// closing with Cancelar keeps the host and the edit, Salir ends the host as
// closing its window does, a change refused because another user wrote
// the movement first opens the window of refused changes (no error box before
// it), whose four choices leave the database and the log as they say, and a
// change left for later stays, counted and marked, through Filtro, the query
// by example and Refrescar until the clerk discards it, and is neither printed
// nor exported as if it were stored, nor sent again by the next save. The database is read through a
// connection of its own, which also plays the other user.

#include "framework/kit/TZNavegador.h"
#include "framework/norma/Application.h"
#include "framework/session/ClerkSession.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/HostDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::DemoDatabase;
using testing_support::HostDriver;

const QString kMine = QStringLiteral("LO QUE ESCRIBIO ESTE");
const QString kTheirs = QStringLiteral("LO QUE ESCRIBIO OTRO");

// The button of a dialog whose text, without its mnemonic, is text.
QPushButton* buttonNamed(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove(u'&') == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString() << " in " << dialog.windowTitle().toStdString();
    return nullptr;
}

class HostWindowPendingWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N'"));
        startHost();
    }

    void startHost()
    {
        host.reset();
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = 'COMO ESTABA'"));
        host = std::make_unique<HostDriver>(database);
        ASSERT_TRUE(host->start());
    }

    // Types a description over the current movement's, without saving.
    void typeDescription(const QString& text)
    {
        host->click(host->find("DBEdtMOV_DESC"));
        host->press(Qt::Key_A, Qt::ControlModifier);
        host->type(text);
    }
    void save() { host->press(Qt::Key_S, Qt::ControlModifier); }

    int storedWith(const QString& description) const
    {
        return database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS WHERE MOV_DESC = '%1'").arg(description)).toInt();
    }
    int company() const { return Application->Tag; }
    session::ClerkSession& session() const { return *Application->Session(); }

    // The next question about pending work is answered with the button named answer.
    void answerQuestion(const QString& answer, QString* asked = nullptr)
    {
        host->whenDialog([this, answer, asked](QWidget& dialog) {
            if (asked)
                if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                    *asked = box->text();
            host->screenshot(QStringLiteral("pending-question"));
            host->click(buttonNamed(dialog, answer));
        });
    }

    // The window of refused changes, with the server's reason, is the first
    // dialog the refusal opens; step answers it.
    void expectReconcileFirst(std::function<void(QWidget& window)> step)
    {
        host->whenDialog([this, step](QWidget& dialog) {
            reconcileTitle = dialog.windowTitle();
            refusal.clear();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                refusal += label->text();
            step(dialog);
        });
    }
    void leaveForLater()
    {
        expectReconcileFirst([this](QWidget& dialog) { host->click(buttonNamed(dialog, QStringLiteral("Dejar para después"))); });
    }

    // The clerk's description typed and saved over another user's write, and
    // the refused change left for later.
    void saveMineAndLeaveItForLater()
    {
        typeDescription(kMine);
        leaveForLater();
        save();
        host->settle();
        ASSERT_EQ(session().refusedChanges().size(), 1);
    }
    bool pendingShown() const
    {
        return host->find<QLabel>("LblPendientes")->isVisible() && host->find<QPushButton>("BtnDescartarPendientes")->isVisible();
    }

    // Another user writes every movement of company 3 after the clerk read them.
    void anotherUserWritesTheMovements() const
    {
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = '%1' WHERE COD_EMPR = 3").arg(kTheirs));
    }

    DemoDatabase database;
    std::unique_ptr<HostDriver> host;
    QString refusal;
    QString reconcileTitle;
};

TEST_F(HostWindowPendingWorkTest, ACompanyChangeWithAnEditInProgressAsksAndEachAnswerDoesWhatItSays)
{
    const struct {
        const char* answer;
        int company;   // the company the clerk is on afterwards
        int stored;    // movements holding the edit
    } cases[] = {{"Cancelar", 3, 0}, {"Descartar", 5, 0}, {"Aplicar", 7, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.answer);
        const QString edit = QStringLiteral("EDICION ") + QString::fromLatin1(each.answer).toUpper();
        typeDescription(edit);
        QString asked;
        answerQuestion(QString::fromLatin1(each.answer), &asked);
        auto* selector = host->find<QComboBox>("cmbEmpresa");
        selector->setFocus();
        host->press(Qt::Key_Down);   // as Tab from the type group and one Down arrow do
        host->settle();
        EXPECT_TRUE(asked.contains(QLatin1String("cambiar de empresa"))) << asked.toStdString();
        EXPECT_EQ(company(), each.company);
        EXPECT_EQ(selector->currentText().isEmpty(), false);
        EXPECT_EQ(storedWith(edit), each.stored);
        if (each.company == 3) {
            EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed(), edit) << "the edit stays on screen";
            EXPECT_TRUE(session().hasPendingChanges());
            EXPECT_EQ(selector->currentIndex(), 0) << "the selector stays on the current company";
        }
    }
    EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
}

TEST_F(HostWindowPendingWorkTest, ClosingWithCancelarKeepsTheHostRunningWithTheEditAndAplicarClosesAfterApplying)
{
    typeDescription(kMine);
    answerQuestion(QStringLiteral("Cancelar"));
    EXPECT_FALSE(host->window().close());
    host->settle();
    EXPECT_TRUE(host->window().isVisible());
    EXPECT_TRUE(host->screen()->isVisible());
    EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed(), kMine);
    EXPECT_TRUE(session().hasPendingChanges());
    EXPECT_EQ(storedWith(kMine), 0);

    answerQuestion(QStringLiteral("Aplicar"));
    EXPECT_TRUE(host->window().close());
    EXPECT_EQ(storedWith(kMine), 1);
}

TEST_F(HostWindowPendingWorkTest, ClosingWithAnApplyTheServerRefusesKeepsTheHostOpen)
{
    anotherUserWritesTheMovements();
    typeDescription(kMine);
    answerQuestion(QStringLiteral("Aplicar"));
    expectReconcileFirst([this](QWidget&) { host->press(Qt::Key_Escape); });
    EXPECT_FALSE(host->window().close());
    host->settle();
    EXPECT_TRUE(host->window().isVisible());
    EXPECT_TRUE(refusal.contains(QLatin1String("otro usuario"))) << refusal.toStdString();
    EXPECT_EQ(reconcileTitle, QStringLiteral("Cambios rechazados"));
    EXPECT_EQ(session().refusedChanges().size(), 1);
    EXPECT_EQ(storedWith(kMine), 0);
}

TEST_F(HostWindowPendingWorkTest, SalirEndsTheHostAsClosingItsWindowDoes)
{
    auto* menu = host->find<QMenuBar>("MMnFrm");
    QMenu* file = host->find<QMenu>("Archivo1");
    ASSERT_TRUE(menu && file);
    host->click(menu, menu->actionGeometry(file->menuAction()).center());
    host->settle();
    ASSERT_TRUE(file->isVisible());
    QAction* exit = host->screen()->findChild<QAction*>(QStringLiteral("Salir1"));
    ASSERT_NE(exit, nullptr);
    host->click(file, file->actionGeometry(exit).center());
    host->settle();
    EXPECT_FALSE(host->window().isVisible()) << "the host's window closed, not only the screen";
    EXPECT_EQ(host->screen()->window(), &host->window()) << "the screen is still the host's until stop";
    // With no window left the host's event loop ends, and the host stops the module and exits.
    ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
    QStringList stillShown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            stillShown << top->windowTitle();
    EXPECT_TRUE(stillShown.isEmpty()) << stillShown.join(u',').toStdString();
}

struct ChoiceCase {
    const char* button;
    int mineStored;     // movements holding the clerk's description afterwards
    int refusedLeft;    // refused changes still in the log
};

TEST_F(HostWindowPendingWorkTest, ARefusedChangeOpensTheReconcileWindowAndEachChoiceDoesWhatItSays)
{
    const ChoiceCase cases[] = {
        {"Dejar para después", 0, 1},
        {"Tomar el de la base de datos", 0, 0},
        {"Conservar el mío", 1, 0},
        {"Editar y aplicar de nuevo", 0, 0},
    };
    for (const ChoiceCase& each : cases) {
        SCOPED_TRACE(each.button);
        startHost();
        anotherUserWritesTheMovements();
        typeDescription(kMine);
        QStringList fieldsShown;
        expectReconcileFirst([&](QWidget& dialog) {
            auto* table = dialog.findChild<QTableWidget*>();
            for (int row = 0; table && row < table->rowCount(); ++row)
                if (table->item(row, 0)->font().bold())
                    fieldsShown << table->item(row, 0)->toolTip();
            host->screenshot(QStringLiteral("reconcile-window"));
            host->click(buttonNamed(dialog, QString::fromUtf8(each.button)));
        });
        save();
        host->settle();
        EXPECT_TRUE(refusal.contains(QLatin1String("otro usuario"))) << refusal.toStdString();
        EXPECT_EQ(reconcileTitle, QStringLiteral("Cambios rechazados"));
        EXPECT_TRUE(fieldsShown.contains(QStringLiteral("MOV_DESC"))) << fieldsShown.join(u' ').toStdString();
        EXPECT_EQ(storedWith(kMine), each.mineStored);
        EXPECT_EQ(session().refusedChanges().size(), each.refusedLeft);
        const QString shown = host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed();
        EXPECT_EQ(shown, QString::fromUtf8(each.button).startsWith(u"Tomar") ? kTheirs : kMine);
        if (QString::fromUtf8(each.button).startsWith(u"Editar")) {
            save();   // the clerk saves the movement edited again over the stored one
            EXPECT_EQ(storedWith(kMine), 1);
        }
        EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << host->unexpectedDialogs().join(u' ').toStdString();
        EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
        if (session().hasPendingChanges())
            session().discardPendingChanges();
    }
}

TEST_F(HostWindowPendingWorkTest, AChangeLeftForLaterStaysThroughFiltroTheQueryByExampleAndRefrescarUntilDiscarded)
{
    const int companyThree = database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS WHERE COD_EMPR = 3")).toInt();
    anotherUserWritesTheMovements();
    ASSERT_NO_FATAL_FAILURE(saveMineAndLeaveItForLater());
    EXPECT_TRUE(pendingShown());
    EXPECT_EQ(host->find<QLabel>("LblPendientes")->text(), QStringLiteral("1 cambio sin aplicar"));
    auto* grid = host->find<QAbstractItemView>("DBGFrm");
    const int row = grid->currentIndex().row();
    EXPECT_TRUE(grid->model()->headerData(row, Qt::Vertical).toString().startsWith(u'*'));
    host->screenshot(QStringLiteral("left-for-later"));

    const struct {
        const char* opener;   // what the clerk clicks
        bool editor;          // it opens the query editor first
        const char* asked;
    } readers[] = {{"TBtnFiltro", true, "filtrar los movimientos"},
                   {"DBQbe1", true, "filtrar los movimientos"},
                   {"ZNvgdrFrm", false, "refrescar los movimientos"}};
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.opener);
        if (reader.editor)
            host->whenDialog([this](QWidget&) { host->press(Qt::Key_Return); });
        QString asked;
        answerQuestion(QStringLiteral("Cancelar"), &asked);
        QWidget* opener = host->find(QString::fromLatin1(reader.opener));
        if (auto* navigator = qobject_cast<TZNavegador*>(opener))
            host->click(navigator->button(TZNavegador::nbRefresh));
        else
            host->click(opener);
        host->settle();
        EXPECT_TRUE(asked.contains(QLatin1String(reader.asked))) << asked.toStdString();
        EXPECT_EQ(session().refusedChanges().size(), 1) << "kept";
        EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed(), kMine);
        EXPECT_TRUE(pendingShown());
    }

    // Applying it again is refused again: straight to the window, and it stays.
    answerQuestion(QStringLiteral("Aplicar"));
    leaveForLater();
    host->click(host->find<TZNavegador>("ZNvgdrFrm")->button(TZNavegador::nbRefresh));
    host->settle();
    EXPECT_EQ(reconcileTitle, QStringLiteral("Cambios rechazados"));
    EXPECT_TRUE(refusal.contains(QLatin1String("otro usuario"))) << refusal.toStdString();
    EXPECT_EQ(session().refusedChanges().size(), 1);

    QString asked;
    answerQuestion(QStringLiteral("Cancelar"), &asked);
    EXPECT_FALSE(host->window().close()) << "closing asks, and Cancelar keeps the work";
    EXPECT_TRUE(asked.contains(QLatin1String("cerrar"))) << asked.toStdString();
    EXPECT_EQ(session().refusedChanges().size(), 1);

    answerQuestion(QStringLiteral("Descartar"));
    host->click(host->find("BtnDescartarPendientes"));
    host->settle();
    EXPECT_FALSE(session().hasPendingChanges());
    EXPECT_FALSE(pendingShown());
    EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed(), kTheirs);
    EXPECT_EQ(storedWith(kMine), 0);
    EXPECT_EQ(storedWith(kTheirs), companyThree);
    EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
    EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << host->unexpectedDialogs().join(u' ').toStdString();
    EXPECT_TRUE(host->window().close()) << "nothing pending: closing asks nothing";
}

// The report and the grid's export show what the database holds: with a
// change left for later each asks the one question first, Cancelar prints and
// writes nothing, an apply refused again goes back to the refused changes, and
// Descartar prints the movements as read again.
TEST_F(HostWindowPendingWorkTest, AChangeLeftForLaterIsNeitherPrintedNorExportedAsIfItWereStored)
{
    anotherUserWritesTheMovements();
    ASSERT_NO_FATAL_FAILURE(saveMineAndLeaveItForLater());

    QAction* exportCsv = nullptr;
    for (QAction* item : host->find<QMenu>("PpMGrilla")->actions())
        if (item->text().remove(u'&') == QStringLiteral("Exportar a CSV..."))
            exportCsv = item;
    ASSERT_NE(exportCsv, nullptr);
    const struct {
        const char* name;
        std::function<void()> open;
        const char* asked;
    } outputs[] = {{"Imprimir", [this] { host->click(host->find("spbReporte")); }, "imprimir los movimientos"},
                   {"Vista previa", [this] { host->click(host->find("spbPreview")); }, "imprimir los movimientos"},
                   {"Exportar a CSV", [exportCsv] { exportCsv->trigger(); }, "exportar la grilla"}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        QString asked;
        answerQuestion(QStringLiteral("Cancelar"), &asked);
        output.open();
        host->settle();
        EXPECT_TRUE(asked.contains(QLatin1String(output.asked))) << asked.toStdString();
        EXPECT_EQ(session().refusedChanges().size(), 1) << "kept";
        EXPECT_EQ(host->find<QLineEdit>("DBEdtMOV_DESC")->text().trimmed(), kMine);
        EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << "nothing opened over the work kept: "
                                                         << host->unexpectedDialogs().join(u' ').toStdString();
    }

    answerQuestion(QStringLiteral("Aplicar"));
    leaveForLater();
    host->click(host->find("spbPreview"));
    host->settle();
    EXPECT_EQ(reconcileTitle, QStringLiteral("Cambios rechazados"));
    EXPECT_EQ(session().refusedChanges().size(), 1);
    EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << "no preview after a refused apply";

    QString previewed;
    answerQuestion(QStringLiteral("Descartar"));
    host->whenDialog([this, &previewed](QWidget& preview) {
        previewed = session().movements()->FieldByName(QStringLiteral("MOV_DESC")).AsString().trimmed();
        preview.close();
    });
    host->click(host->find("spbPreview"));
    host->settle();
    EXPECT_EQ(previewed, kTheirs) << "the preview is of the movements as stored";
    EXPECT_FALSE(session().hasPendingChanges());
    EXPECT_EQ(storedWith(kMine), 0);
    EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
}

// A change left for later waits for the clerk: saving another movement sends
// only that one, with no window of refused changes and the cursor where the
// clerk moved it; the clerk's own Aplicar sends the change again.
TEST_F(HostWindowPendingWorkTest, SavingAnotherMovementLeavesAChangeLeftForLaterAsItIs)
{
    database.execute(QStringLiteral("UPDATE NM_DMOVS SET MOV_REFE = 'REF-' || ID_DMOV"));
    startHost();
    const QString first = session().movements()->FieldByName(QStringLiteral("MOV_REFE")).AsString().trimmed();
    database.execute(QStringLiteral("UPDATE NM_DMOVS SET MOV_DESC = '%1' WHERE MOV_REFE = '%2'").arg(kTheirs, first));
    ASSERT_NO_FATAL_FAILURE(saveMineAndLeaveItForLater());

    const QString other = QStringLiteral("OTRO MOVIMIENTO");
    auto* navigator = host->find<TZNavegador>("ZNvgdrFrm");
    host->click(navigator->button(TZNavegador::nbNext));
    typeDescription(other);
    save();
    host->click(navigator->button(TZNavegador::nbNext));
    host->settle();
    EXPECT_TRUE(host->unexpectedDialogs().isEmpty()) << host->unexpectedDialogs().join(u' ').toStdString();
    EXPECT_EQ(storedWith(other), 1);
    EXPECT_EQ(session().movements()->RecNo(), 3) << "the clerk's move went through";
    EXPECT_EQ(session().refusedChanges().size(), 1);
    EXPECT_EQ(host->find<QLabel>("LblPendientes")->text(), QStringLiteral("1 cambio sin aplicar"));

    reconcileTitle.clear();
    leaveForLater();
    host->click(host->find("BtnAplicarPendientes"));
    host->settle();
    EXPECT_EQ(reconcileTitle, QStringLiteral("Cambios rechazados")) << "Aplicar sends it again";
    EXPECT_EQ(session().refusedChanges().size(), 1);
    EXPECT_EQ(storedWith(kMine), 0);
    EXPECT_TRUE(host->messages().isEmpty()) << host->messages().join(u'\n').toStdString();
}

} // namespace
