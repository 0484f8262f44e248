// TZNotas and its window on a demo database: notes are kept per form and key
// value, stamped with their user and time, edited in place, and refused
// without text or user; the button opens the notes of the current record.

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/NotesWindow.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"
#include "db/CreateDatabase.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// The list is at namespace scope because the error display takes a plain function, which cannot
// capture the fixture. It outlives each test, so SetUp empties it.
QStringList shownErrors;
void recordError(const std::exception& error) { shownErrors << QString::fromUtf8(error.what()); }

class TZNotasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        database = folder.filePath(QStringLiteral("demo.sqlite"));
        servertest::createDemo(database, 40);
        connection.Open({}, {}, database, QStringLiteral("demo"), servertest::kPassword);
        movements.RemoteServer = &connection;
        movements.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        // The order by COD_EMPL keeps the rows of one employee together, which
        // moveToAnotherEmployee relies on when it walks forward.
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 ORDER BY COD_EMPL, ID_DMOV")});
        movements.Open();
        button.DataSet = &movements;
        // Forma, Campo and Empresa, with the current record of DataSet, decide the key a window
        // gets. Tests change them and then open another window.
        button.Forma = QStringLiteral("FrmNmDmovs");
        button.TituloForma = QStringLiteral("Movimiento Detallado Contable Interfaz Orvan");
        button.Campo = QStringLiteral("COD_EMPL");
        button.Empresa = 3;
        assignBstr(&button.Usuario, u"demo");
    }
    void TearDown() override { kit::setErrorDisplay(nullptr); }

    // Builds the window directly rather than through a click, so no modal loop holds up the test.
    // The key is taken at the moment of the call: a later move to another record or a change to
    // the button shows only in windows made afterwards. A user other than "demo" gives the window
    // a name the connection did not sign in with.
    std::unique_ptr<kit::NotesWindow> window(const QString& user = QStringLiteral("demo"))
    {
        return std::make_unique<kit::NotesWindow>(&connection, button.key(), button.TituloForma, user);
    }
    // Replaces whatever the editor shows and saves it: this rewrites the selected note if there is
    // one, and adds a note after Nueva.
    static void write(kit::NotesWindow& notes, const QString& text)
    {
        notes.editor()->setPlainText(text);
        notes.saveButton()->click();
    }
    // Reads through a server opened for this call, not through a window's dataset, so a note
    // counts only once it is in the database. Tests use the columns by position: 0 form, 1 field,
    // 2 value, 3 text, 4 user, 5 time.
    appserver::RowCollector stored()
    {
        auto server = servertest::open(database);
        return servertest::read(*server, QStringLiteral("DtsPTemporal"),
                                QStringLiteral("SELECT NOT_FORM, NOT_CAMP, NOT_VALO, NOT_TEXT, ACT_USUA, ACT_HORA "
                                               "FROM GN_NOTAS ORDER BY ID_NOTA"));
    }
    // Stops at the first row with a different code. If the remaining rows all have the same one,
    // the loop ends at Eof and the assertion fails.
    void moveToAnotherEmployee()
    {
        const QString first = movements.FieldByName(QStringLiteral("COD_EMPL")).AsString();
        while (!movements.Eof() && movements.FieldByName(QStringLiteral("COD_EMPL")).AsString() == first)
            movements.Next();
        ASSERT_NE(movements.FieldByName(QStringLiteral("COD_EMPL")).AsString(), first);
    }

    // Members are destroyed from last to first, so the button and the dataset go before the
    // connection they point to, and the folder with the database file goes last.
    QTemporaryDir folder;
    QString database;
    SDCOMConnection connection;
    SClientDataSet movements;
    TZNotas button;
};

} // namespace

TEST_F(TZNotasTest, ANoteIsStoredWithItsFormKeyUserAndTime)
{
    const QString employee = movements.FieldByName(QStringLiteral("COD_EMPL")).AsString().trimmed();
    // The second of slack matters if the stored time has whole seconds only: a note saved at
    // 10:00:05.4 would read back as 10:00:05, earlier than a start at 10:00:05.3.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The apostrophe and the ñ must come back unchanged, so the text may not break the statement
    // that stores it. The window is a temporary and is gone before the note is read.
    write(*window(), QStringLiteral("Revisar la cuenta, señor O'Brien"));
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join('\n').toStdString();
    const auto rows = stored();
    ASSERT_EQ(rows.rows.size(), 1);
    const QVariantList& note = rows.rows.first();
    EXPECT_EQ(note.at(0).toString(), "FrmNmDmovs");
    EXPECT_EQ(note.at(1).toString(), "COD_EMPL");
    EXPECT_EQ(note.at(2).toString(), employee);
    EXPECT_EQ(note.at(3).toString(), QStringLiteral("Revisar la cuenta, señor O'Brien"));
    EXPECT_EQ(note.at(4).toString(), "demo");
    EXPECT_GE(QDateTime::fromString(note.at(5).toString(), Qt::ISODate), before);
}

TEST_F(TZNotasTest, EachKeyValueAndTheFormItselfHaveTheirOwnNotes)
{
    write(*window(), QStringLiteral("Primera nota"));
    // A new window has to find the note by querying for it, which the window that saved it would
    // not prove.
    EXPECT_EQ(window()->query().dataSet().RecordCount(), 1);

    moveToAnotherEmployee();
    auto other = window();
    EXPECT_EQ(other->query().dataSet().RecordCount(), 0) << "another employee's notes";
    write(*other, QStringLiteral("Del otro empleado"));
    EXPECT_EQ(other->query().dataSet().RecordCount(), 1);

    // Without a field the key has an empty value, which stands for the form as a whole.
    button.Campo.clear();
    auto form = window();
    EXPECT_TRUE(form->query().key().value.isEmpty());
    EXPECT_EQ(form->query().dataSet().RecordCount(), 0) << "the form's own notes";
    // The current record is still the second employee, who has a note under company 3, so an empty
    // list here can only come from the company.
    button.Empresa = 7;
    button.Campo = QStringLiteral("COD_EMPL");
    EXPECT_EQ(window()->query().dataSet().RecordCount(), 0) << "another company's notes";
    EXPECT_EQ(stored().rows.size(), 2);
}

TEST_F(TZNotasTest, EditingANoteRewritesItsTextUnderTheEditingUser)
{
    write(*window(), QStringLiteral("Texto inicial"));
    // Another clerk, signed in as himself, corrects the note.
    ASSERT_TRUE(db::grantUser(*db::openWriter(database, false), QStringLiteral("otro"), servertest::kPassword, {3}));
    // The second clerk needs his own connection, because the server refuses a note whose user is
    // not the one signed in.
    SDCOMConnection otherClerk;
    otherClerk.Open({}, {}, database, QStringLiteral("otro"), servertest::kPassword);
    auto notes = std::make_unique<kit::NotesWindow>(&otherClerk, button.key(), button.TituloForma, QStringLiteral("otro"));
    EXPECT_EQ(notes->editor()->toPlainText(), "Texto inicial") << "the selected note is shown";
    write(*notes, QStringLiteral("Texto corregido"));
    const auto rows = stored();
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.rows.first().at(3).toString(), "Texto corregido");
    // Still one row, now under "otro": the save rewrote the selected note and its user instead of
    // adding a note.
    EXPECT_EQ(rows.rows.first().at(4).toString(), "otro");

    notes->newButton()->click();
    EXPECT_TRUE(notes->editor()->toPlainText().isEmpty());
    write(*notes, QStringLiteral("Segunda"));
    EXPECT_EQ(stored().rows.size(), 2);
    EXPECT_EQ(notes->list()->model()->rowCount(), 2);
}

TEST_F(TZNotasTest, ANoteInAnotherUsersNameIsRefusedByTheServer)
{
    // The window says "otro" while its connection is signed in as "demo". The window lets this
    // pass, and the refusal comes back from the server through the error display.
    auto forged = window(QStringLiteral("otro"));
    write(*forged, QStringLiteral("Firmada por otro"));
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors.first().contains(QLatin1String("a nombre de otro usuario"))) << shownErrors.first().toStdString();
    EXPECT_TRUE(stored().rows.isEmpty());
}

TEST_F(TZNotasTest, ANoteWithoutTextOrUserIsRefusedAndNothingStored)
{
    // Blanks and line breaks alone count as no text. The second case has good text, so only the
    // missing user can stop it.
    const struct { QString user; QString text; QString message; } cases[] = {
        {QStringLiteral("demo"), QStringLiteral("  \n "), QStringLiteral("La nota está vacía")},
        {QString(), QStringLiteral("Sin usuario"), QStringLiteral("No se indicó el usuario de las notas")},
    };
    for (const auto& refused : cases) {
        shownErrors.clear();
        auto notes = window(refused.user);
        write(*notes, refused.text);
        EXPECT_EQ(shownErrors, QStringList{refused.message});
        // A refused save must not leave a half-made record behind, neither open for editing nor
        // waiting among the changes to send.
        EXPECT_EQ(notes->query().dataSet().State(), dataset::dsBrowse);
        EXPECT_EQ(notes->query().dataSet().ChangeCount(), 0);
    }
    EXPECT_TRUE(stored().rows.isEmpty());
}

TEST_F(TZNotasTest, TheButtonOpensTheNotesOfTheCurrentRecord)
{
    QString shownKey;
    // The click returns only when the modal window closes, so the work inside it is queued
    // beforehand and runs from the window's own event loop. The reject at the end lets the click
    // return.
    QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<kit::NotesWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(notes, nullptr);
        shownKey = notes->query().key().value;
        write(*notes, QStringLiteral("Desde el botón"));
        notes->reject();
    });
    button.click();
    EXPECT_EQ(shownKey, movements.FieldByName(QStringLiteral("COD_EMPL")).AsString().trimmed());
    EXPECT_EQ(stored().rows.size(), 1);

    // A record still being inserted has no notes to open, so the button reports an error and shows
    // no window; no timer is needed to close one.
    movements.Append();
    button.click();
    EXPECT_EQ(shownErrors, QStringList{QStringLiteral("No hay un registro seleccionado para consultar sus notas")});
}

// A note typed and not saved, with Esc, Cerrar or Nueva pressed: the clerk is
// asked, and the note is saved, dropped or kept open as answered. Nothing is
// asked when nothing was typed.
TEST_F(TZNotasTest, ATypedNoteIsNotDroppedWithoutAsking)
{
    enum class Leave { Escape, Close, New };
    const struct {
        Leave leave;
        QMessageBox::StandardButton answer;
        bool stored;
        bool stays;   // the window stays open with the text typed
    } cases[] = {
        {Leave::Escape, QMessageBox::Cancel, false, true},
        {Leave::Escape, QMessageBox::Discard, false, false},
        {Leave::Escape, QMessageBox::Save, true, false},
        {Leave::Close, QMessageBox::Cancel, false, true},
        {Leave::Close, QMessageBox::Save, true, false},
        {Leave::New, QMessageBox::Cancel, false, true},
        {Leave::New, QMessageBox::Discard, false, false},
    };
    const auto leave = [](kit::NotesWindow& notes, Leave how) {
        if (how == Leave::Escape)
            QTest::keyClick(notes.editor(), Qt::Key_Escape);
        else if (how == Leave::Close)
            notes.close();
        else
            notes.newButton()->click();
    };
    // The question shown while `action` runs, answered; empty when none.
    const auto answered = [](QMessageBox::StandardButton answer, const std::function<void()>& action) {
        QString asked;
        QTimer watch;
        // The timer repeats because the question is not yet up when the action starts; it also
        // fires inside the question's own event loop. The text is read before the click, which
        // closes the box. Each answer must be a button the box offers, since button() gives null
        // for others.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                box->button(answer)->click();
            }
        });
        watch.start(0);
        action();
        watch.stop();
        return asked;
    };
    // All cases share one database, so the count runs on: 1 after the third case, 2 from the fifth
    // to the end.
    int notesStored = 0;
    for (const auto& one : cases) {
        SCOPED_TRACE(int(one.leave));
        SCOPED_TRACE(int(one.answer));
        auto notes = window();
        notes->show();
        // Once an earlier case has stored a note, a new window opens with it selected; Nueva makes
        // the typed text a separate note.
        notes->newButton()->click();
        QTest::keyClicks(notes->editor(), QStringLiteral("Llamar al empleado"));
        const QString asked = answered(one.answer, [&] { leave(*notes, one.leave); });
        EXPECT_TRUE(asked.contains(QLatin1String("no se ha guardado"))) << asked.toStdString();
        notesStored += one.stored;
        EXPECT_EQ(stored().rows.size(), notesStored);
        // Nueva does not close the window, so for it `stays` speaks of the typed text alone.
        if (one.leave != Leave::New) {
            EXPECT_EQ(notes->isVisible(), one.stays);
        }
        if (one.stays || one.leave == Leave::New) {
            EXPECT_EQ(notes->editor()->toPlainText(), one.stays ? QStringLiteral("Llamar al empleado") : QString());
        }

        // Nothing typed since: nothing to ask.
        notes->editor()->clear();
        notes->editor()->document()->setModified(false);
        // Should a question appear after all, Cancel would keep the window open, and the
        // visibility check would fail as well.
        EXPECT_TRUE(answered(QMessageBox::Cancel, [&] { leave(*notes, Leave::Escape); }).isEmpty());
        EXPECT_FALSE(notes->isVisible());
    }
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join('\n').toStdString();
}
