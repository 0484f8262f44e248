// The capture dialog: its Accept (values collected and written, the set-up
// messages and what was done before them, the browse state, the target
// field's Tag), the column titles, the incremental search and the search
// by value, the field selector, the empty list and the version label.

#include "capture/Captura.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/QbeEditor.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "platform/dataset/Field.h"
#include "tests/capture/CaptureFixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using capturetest::CaptureTest;

namespace {

// Runs the capture dialog through real picks and checks what an Accept, a search or a query by
// example leaves in the picker, the target dataset and the dialog itself. Most tests set up the
// picker, put their clicks and keys in driver.onDialog and call pick(), which blocks until the
// dialog has closed. What the dialog shows is copied into locals inside that step, and the checks
// follow once pick() has returned. The parameterized tests take their rows from the case tables,
// and the layout tests at the end build a dialog of their own without any pick.
struct SetUpCase {
    const char* name;
    QStringList variables;
    QStringList destino;
    // The boxes expected, in order. There is at most one, because the first faulty line ends the
    // walk through the lines.
    QStringList message;
    QStringList valores;     // reach the picker
    const char* codTerc;     // the target's fields after the Accept
    const char* nomTerc;
};

// The dialog's current row is BETO (12).
const SetUpCase kSetUpCases[] = {
    {"AllLinesGood", {" cod_terc ", "NOM_TERC"}, {"cod_terc", " nom_terc"}, {}, {"12", "BETO"}, "12", "BETO"},
    {"SecondVariableBlank", {"cod_terc", "  "}, {"COD_TERC", "NOM_TERC"},
     {"[Error en VARIABLES][Linea (2) vacia ]"}, {"12"}, "12", "ANTES"},
    {"VariableNotInTheQuery", {"cod_terc", "nom_xx"}, {"COD_TERC", "NOM_TERC"},
     {"[Error en VARIABLES][no existe variable <NOM_XX> en Query ]"}, {"12"}, "12", "ANTES"},
    {"FirstDestinoBlank", {"cod_terc", "nom_terc"}, {"", "NOM_TERC"},
     {"[Error en DESTINO][Linea (1) vacia ]"}, {"12"}, "1", "ANTES"},
    {"DestinoShorterThanVariables", {"cod_terc", "nom_terc"}, {"COD_TERC"},
     {"[Error en DESTINO][Linea (2) vacia ]"}, {"12", "BETO"}, "12", "ANTES"},
};

class AcceptSetUpTest : public CaptureTest, public testing::WithParamInterface<SetUpCase> {};

} // namespace

// Each line first has its variable checked and its value collected, and only then its Destino
// checked and written. That is why FirstDestinoBlank leaves 12 in Valores but the target's code at
// 1, while SecondVariableBlank writes 12 and never collects BETO. The message does not stop the
// dialog from closing as accepted.
TEST_P(AcceptSetUpTest, WritesWhatCameBeforeTheFaultyLineAndStillCloses)
{
    const SetUpCase& c = GetParam();
    openTarget(true);
    picker.Variables = c.variables;
    picker.Destino = c.destino;
    driver.onDialog = [](TCaptura& shown) {
        // Record numbers count from 1. Without this move the Accept would take the first row, 10
        // and ANA, as the tests below do.
        shown.CdsTmp->SetRecNo(2);
        shown.BitBtnAceptar->click();
    };
    EXPECT_TRUE(pick());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(driver.messages, c.message);
    EXPECT_EQ(picker.Valores, c.valores);
    EXPECT_EQ(targetValue("COD_TERC"), c.codTerc);
    EXPECT_EQ(targetValue("NOM_TERC"), c.nomTerc);
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptSetUpTest, testing::ValuesIn(kSetUpCases),
                         capturetest::CaseName());

// The dialog keeps its own trimmed, upper-case copies of both lists, so " cod_terc " is compared
// as COD_TERC.
TEST_F(CaptureTest, AcceptCleansTheNamesItWasGiven)
{
    openTarget(true);
    picker.Variables = QStringList{" cod_terc "};
    picker.Destino = QStringList{" cod_terc"};
    driver.onDialog = [](TCaptura& shown) { shown.BitBtnAceptar->click(); };
    pick();
    EXPECT_EQ(dialog.variables(), QStringList{"COD_TERC"});
    EXPECT_EQ(dialog.destino(), QStringList{"COD_TERC"});
}

TEST_F(CaptureTest, AcceptWhileTheTargetIsBrowsedCollectsButWritesNothing)
{
    // Opened but not put in edit state. Collecting the values does not depend on that state and
    // writing does, so Valores receives 10 and ANA while the target keeps 1 and ANTES, without a
    // message.
    openTarget(false);
    picker.Variables = QStringList{"cod_terc", "nom_terc"};
    picker.Destino = QStringList{"COD_TERC", "NOM_TERC"};
    driver.onDialog = [](TCaptura& shown) { shown.BitBtnAceptar->click(); };
    EXPECT_TRUE(pick());
    EXPECT_EQ(picker.Valores, (QStringList{"10", "ANA"}));
    EXPECT_EQ(targetValue("COD_TERC"), "1");
    EXPECT_EQ(targetValue("NOM_TERC"), "ANTES");
    EXPECT_TRUE(driver.messages.isEmpty());
}

TEST_F(CaptureTest, TheTargetFieldCarriesTagPlusAThousandOnlyWhileItIsAssigned)
{
    openTarget(true);
    dataset::Field& codTerc = target.FieldByName("COD_TERC");
    codTerc.SetTag(7);
    int tagSeen = -1;
    // The handler runs in the middle of the assignment, the only moment at which the raised Tag
    // can be seen: 7 becomes 1007 and is 7 again afterwards. A tagSeen still at -1 would mean that
    // the field was never assigned.
    codTerc.OnChange = [&](dataset::Field& field) { tagSeen = field.Tag(); };
    driver.onDialog = [](TCaptura& shown) { shown.BitBtnAceptar->click(); };
    pick();
    EXPECT_EQ(tagSeen, 1007);
    EXPECT_EQ(codTerc.Tag(), 7);
}

TEST_F(CaptureTest, AValueTheTargetCannotTakeRaisesAndTheTagIsRestored)
{
    openTarget(true);
    dataset::Field& codTerc = target.FieldByName("COD_TERC");
    codTerc.SetTag(3);
    picker.Variables = QStringList{"nom_terc"};
    picker.Destino = QStringList{"COD_TERC"};
    bool raised = false;
    driver.onDialog = [&](TCaptura& shown) {
        try {
            // Called directly instead of through click(), so that the exception reaches this catch
            // without passing through Qt's signal and event handling, which does not support
            // exceptions.
            shown.BitBtnAceptarClick();
        } catch (const std::exception&) {
            raised = true;
        }
    };
    pick();
    EXPECT_TRUE(raised) << "'ANA' went into an integer field";
    // The Tag has to come back on the failing path too. Left at 1003, it would make later changes
    // to the field look like assignments by the dialog.
    EXPECT_EQ(codTerc.Tag(), 3);
    EXPECT_EQ(targetValue("COD_TERC"), "1");
}

namespace {

struct LookUpCase {
    const char* name;
    const char* lookUpField;
    // What the picker holds after the Accept, not what it is given.
    const char* lookUpValue;
    QStringList messages;
};

const LookUpCase kLookUpCases[] = {
    {"FieldOfTheQuery", " APE_TERC ", "PEREZ", {}},
    {"NoLookUpField", "", "", {}},
    {"FieldMissing", "NADA", "anterior",
     {" Error de parametrización de componente [ZPFldCOD_TERC] campo LookUpField [NADA] no encontrado en query de consulta "}},
};

class LookUpTest : public CaptureTest, public testing::WithParamInterface<LookUpCase> {};

} // namespace

// The picker starts with "anterior" so that the three outcomes differ: a field of the query
// replaces it with the row's PEREZ, a blank field name empties it, and an unknown field leaves it
// alone and shows the message. The blanks around " APE_TERC " do not keep the field from being
// found.
TEST_P(LookUpTest, EachWrittenLineSetsThePickersLookUpValue)
{
    openTarget(true);
    picker.LookUpField = GetParam().lookUpField;
    picker.LookUpValue = "anterior";
    driver.onDialog = [](TCaptura& shown) { shown.BitBtnAceptar->click(); };
    EXPECT_TRUE(pick());
    EXPECT_EQ(picker.LookUpValue, GetParam().lookUpValue);
    EXPECT_EQ(driver.messages, GetParam().messages);
    EXPECT_EQ(targetValue("COD_TERC"), "10") << "the Accept goes on after the lookup message";
}

INSTANTIATE_TEST_SUITE_P(Fields, LookUpTest, testing::ValuesIn(kLookUpCases),
                         capturetest::CaseName());

TEST_F(CaptureTest, TwoTitlesForThreeColumnsShowTheMessageOnEveryOpeningAndKeepTheFieldNames)
{
    picker.Titulos = QStringList{"Código", "Nombres"};
    QStringList header;
    QStringList items;
    driver.onDialog = [&](TCaptura& shown) {
        // Read while the dialog is up, because the pick dataset behind the grid is closed once the
        // pick ends.
        for (int column = 0; column < 3; ++column)
            header << shown.DBGrid1->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        items = shown.CmbCampos->Items();
    };
    pick();
    const QString message = "[Error en TITULOS][Falta definicion de titulos]";
    EXPECT_EQ(driver.messages, (QStringList{message, message})) << "the empty opening and the load";
    // The grid takes the titles all or none, so one missing title leaves it with three field
    // names. The selector goes column by column and falls back to the field name just for the
    // third.
    EXPECT_EQ(header, (QStringList{"COD_TERC", "NOM_TERC", "APE_TERC"}));
    EXPECT_EQ(items, (QStringList{"Código", "Nombres", "APE_TERC"}));
}

TEST_F(CaptureTest, AsManyTitlesAsColumnsBecomeTheGridsTitles)
{
    picker.Titulos = QStringList{"Código", "Nombres", "Apellidos"};
    QStringList header;
    QStringList codes;
    driver.onDialog = [&](TCaptura& shown) {
        for (int column = 0; column < 3; ++column)
            header << shown.DBGrid1->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        codes = shown.CmbCampos->Codigos;
    };
    pick();
    EXPECT_TRUE(driver.messages.isEmpty());
    EXPECT_EQ(header, picker.Titulos);
    // The selector shows the titles but keeps the field names in Codigos, in the same order, so a
    // chosen title still leads to its column.
    EXPECT_EQ(codes, (QStringList{"COD_TERC", "NOM_TERC", "APE_TERC"}));
}

namespace {

struct SearchCase {
    const char* name;
    int column;           // of the field selector
    // Counted from 1, like rowFound.
    int startRow;         // current row before typing
    const char* typed;
    int rowFound;
    const char* textLeft;
};

const SearchCase kSearchCases[] = {
    {"DigitsOnANumericColumn", 0, 1, "12", 2, "12"},
    {"LongerNumberFindsItsRow", 0, 1, "125", 3, "125"},
    {"ALetterOnANumericColumnIsPutBack", 0, 1, "12x", 2, "12"},
    {"ANumberBeyondTheTypesRangeIsPutBack", 0, 1, "12345678901", 2, "1234567890"},
    {"NumberOnANullValue", 0, 4, "30", 5, "30"},
    {"LeadingLettersInLowerCase", 2, 1, "gon", 3, "gon"},
    {"LeadingLettersOfANameSkipTheNull", 1, 1, "car", 3, "car"},
};

class IncrementalSearchTest : public CaptureTest, public testing::WithParamInterface<SearchCase> {};

} // namespace

// The search runs after each key. For "12x" the 2 moves to row 2, then the x is taken back and the
// row stays. For "12345678901" the first ten digits make a number that fits 32 bits; the eleventh
// does not and is put back, and since no row matches the longer numbers the list remains on row 2.
TEST_P(IncrementalSearchTest, TypingMovesToTheFirstRowThatBeginsWithTheText)
{
    const SearchCase& c = GetParam();
    int found = -1;
    QString left;
    driver.onDialog = [&](TCaptura& shown) {
        // Column and starting row are set before the first key, since the search reads the column
        // from the selector and moves the current row.
        shown.CmbCampos->setCurrentIndex(c.column);
        shown.CdsTmp->SetRecNo(c.startRow);
        shown.edtValor->setText("7");
        // Sent as single key presses, so a refused character is put back on its own. Setting the
        // whole text at once would not exercise that.
        QTest::keyClicks(shown.edtBusqueda, c.typed);
        found = shown.CdsTmp->RecNo();
        left = shown.edtBusqueda->text();
    };
    pick();
    EXPECT_EQ(found, c.rowFound);
    EXPECT_EQ(left, c.textLeft);
    EXPECT_TRUE(driver.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, IncrementalSearchTest, testing::ValuesIn(kSearchCases),
                         capturetest::CaseName());

// A number typed key by key passes through texts that are not yet numbers:
// they stay as typed, and only a key that no digits can complete is put back.
TEST_F(CaptureTest, ANumberBeingTypedStaysAsTypedUntilItsDigitsCome)
{
    const QLocale saved;
    // In this locale the comma is the decimal sign and the dot separates thousands. "12," can
    // still gain decimals and "1.2" can still grow into 1.234, so both stay; no further digits
    // make a number of "1.2." or "12,,", so the last key is undone.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    const struct { const char* typed; const char* left; } cases[] = {
        {"-", "-"},
        {"-12", "-12"},
        {"12,", "12,"},
        {"1.2", "1.2"},
        {"1.2.", "1.2"},
        {"12,,", "12,"},
        {"-x", "-"},
    };
    QStringList left;
    driver.onDialog = [&](TCaptura& shown) {
        shown.CmbCampos->setCurrentIndex(0);
        for (const auto& c : cases) {
            // Each case starts from an empty edit; otherwise its keys would be added to what the
            // case before it left.
            shown.edtBusqueda->clear();
            QTest::keyClicks(shown.edtBusqueda, c.typed);
            left << shown.edtBusqueda->text();
        }
    };
    pick();
    // The default locale belongs to the whole process, so it is put back before the checks and
    // does not reach later tests.
    QLocale::setDefault(saved);
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromUtf8(c.left);
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(driver.messages.isEmpty());
}

TEST_F(CaptureTest, ARefusedKeyAlsoClearsTheValueEdit)
{
    QString value;
    driver.onDialog = [&](TCaptura& shown) {
        QTest::keyClicks(shown.edtBusqueda, "1");
        // Set between the two keys, so that it is the refused letter that empties this edit and
        // not the accepted digit before it.
        shown.edtValor->setText("99");
        QTest::keyClicks(shown.edtBusqueda, "a");
        value = shown.edtValor->text();
    };
    pick();
    EXPECT_EQ(value, "");
    // TextoAnterior holds the last text that was accepted, which is what the edit is put back to.
    EXPECT_EQ(TextoAnterior, "1");
}

// The button copies the value into the search edit and searches with it, landing on row 3 for 125.
// TextoAnterior stays at the typed 1, because the copied text does not update it.
TEST_F(CaptureTest, SearchByValueRunsTheIncrementalSearchWithTheValue)
{
    int found = -1;
    QString searched;
    driver.onDialog = [&](TCaptura& shown) {
        QTest::keyClicks(shown.edtBusqueda, "1");
        shown.edtValor->setText("125");
        shown.SpeedButton1->click();
        found = shown.CdsTmp->RecNo();
        searched = shown.edtBusqueda->text();
    };
    pick();
    EXPECT_EQ(found, 3);
    EXPECT_EQ(searched, "125");
    EXPECT_EQ(TextoAnterior, "1");
}

TEST_F(CaptureTest, ChoosingAnotherColumnClearsBothSearchEdits)
{
    QStringList texts;
    driver.onDialog = [&](TCaptura& shown) {
        QTest::keyClicks(shown.edtBusqueda, "12");
        shown.edtValor->setText("30");
        shown.CmbCampos->setCurrentIndex(1);
        // Qt emits activated only when the user chooses an entry, not when the index is set from
        // code, so the test has to raise the signal itself.
        emit shown.CmbCampos->activated(1);
        texts << shown.edtBusqueda->text() << shown.edtValor->text();
    };
    pick();
    EXPECT_EQ(texts, (QStringList{"", ""}));
}

TEST_F(CaptureTest, AnEmptyListDisablesAcceptAndIgnoresTypingAndDoubleClicks)
{
    // Added as one more line of the picker's SQL. No row has this code, so the list loads empty.
    picker.SQL << "WHERE COD_TERC = -1";
    picker.Valores = QStringList{"previo"};
    bool acceptEnabled = true;
    bool stillOpen = false;
    driver.onDialog = [&](TCaptura& shown) {
        acceptEnabled = shown.BitBtnAceptar->isEnabled();
        QTest::keyClicks(shown.edtBusqueda, "12");
        QTest::mouseDClick(shown.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        // Noted inside the step, because the driver cancels a dialog that is left open, which is
        // also why pick() returns false here.
        stillOpen = shown.isVisible();
    };
    EXPECT_FALSE(pick());
    EXPECT_FALSE(acceptEnabled);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(AceptadoPorDobleClic);
    EXPECT_EQ(picker.Valores, QStringList{"previo"});
    EXPECT_TRUE(driver.messages.isEmpty());
}

TEST_F(CaptureTest, TheQueryByExampleButtonNarrowsTheListByTheClerksCriteria)
{
    picker.Titulos = QStringList{"Código", "Nombres", "Apellidos"};
    QStringList names;
    QString statement;
    dataset::ParamList params;
    driver.onDialog = [&](TCaptura& shown) {
        // The click below opens the editor modally and does not return until it closes. The timer
        // is therefore set first and fires inside the editor's own event loop.
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<kit::QbeEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            auto* table = editor->findChild<QTableWidget*>();
            // Rows and columns count from 0, so this is the third field's line and the cell with
            // its value. The cast is unchecked and needs that cell to hold a QLineEdit.
            static_cast<QLineEdit*>(table->cellWidget(2, 2))->setText("gomez");   // Apellidos
            editor->accept();
        });
        shown.ZSDBQbe1->click();
        for (shown.CdsTmp->First(); !shown.CdsTmp->Eof(); shown.CdsTmp->Next())
            names << shown.CdsTmp->FieldByName("NOM_TERC").AsString();
        // The last statement is the narrowed one. The empty opening and the first full load were
        // run before it.
        statement = server->statementsRun.last();
        params = server->paramsSent.last();
    };
    pick();
    EXPECT_EQ(names, QStringList{"BETO"});
    // Texts start as "begins with" in the pick list's editor; the typed text
    // travels as a parameter and never enters the statement.
    EXPECT_TRUE(statement.contains("LIKE :QBE1")) << statement.toStdString();
    EXPECT_FALSE(statement.contains("GOMEZ", Qt::CaseInsensitive)) << statement.toStdString();
    ASSERT_EQ(params.size(), 1);
    // The typed gomez is upper-cased and given the trailing wildcard of "begins with".
    EXPECT_EQ(params.first().value, QVariant(QStringLiteral("GOMEZ%")));
    EXPECT_TRUE(driver.messages.isEmpty());
}

TEST_F(CaptureTest, AcceptIsEnabledWhileTheListHasRows)
{
    // Starts as false, so the test also fails if the dialog never appears and the step never runs.
    bool acceptEnabled = false;
    driver.onDialog = [&](TCaptura& shown) { acceptEnabled = shown.BitBtnAceptar->isEnabled(); };
    pick();
    EXPECT_TRUE(acceptEnabled);
}

// The version is the build's, the one --version and "Acerca de" show.
TEST_F(CaptureTest, TheDialogShowsTheBuildsVersionAndClearsItsSearchEdits)
{
    QString version;
    QStringList texts;
    // Stale texts placed before the pick show that opening the dialog clears the edits, not just
    // that they start empty.
    dialog.edtBusqueda->setText("viejo");
    dialog.edtValor->setText("viejo");
    driver.onDialog = [&](TCaptura& shown) {
        version = shown.LblVersion->text();
        texts << shown.edtBusqueda->text() << shown.edtValor->text();
    };
    pick();
    // PROJECT_VERSION is joined to the text by the compiler, so it must be defined as a quoted
    // string.
    EXPECT_EQ(version, QStringLiteral("Versión " PROJECT_VERSION));
    EXPECT_EQ(texts, (QStringList{"", ""}));
}

// Built without the fixture and never shown, so the values are those set by the constructor alone.
// No connection or query is needed.
TEST(CapturaLayout, TheFixedDialogAndItsControls)
{
    TCaptura dialog;
    EXPECT_EQ(dialog.size(), QSize(721, 409));
    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.CmbCampos->geometry().topLeft(), QPoint(13, 23));
    EXPECT_EQ(dialog.CmbCampos->width(), 190);
    EXPECT_EQ(dialog.CmbCampos->maxVisibleItems(), 15);
    // The height is taken from the edit itself because it follows the font and style; only
    // position and width are fixed here.
    EXPECT_EQ(dialog.edtBusqueda->geometry(), QRect(203, 23, 356, dialog.edtBusqueda->height()));
    EXPECT_EQ(dialog.edtValor->geometry(), QRect(560, 23, 121, dialog.edtValor->height()));
    EXPECT_EQ(dialog.DBGrid1->geometry(), QRect(13, 50, 546, 327));
    EXPECT_EQ(dialog.ZNavegador1->width(), 268);
    EXPECT_EQ(dialog.Panel2->geometry(), QRect(563, 50, 145, 148));
    EXPECT_EQ(dialog.sistemas->geometry(), QRect(563, 199, 145, 117));
    EXPECT_EQ(dialog.BitBtnAceptar->text(), "Aceptar");
    EXPECT_TRUE(dialog.BitBtnAceptar->isDefault());
    EXPECT_EQ(dialog.BitBtn2->text(), "Cancelar");
    EXPECT_EQ(dialog.BitBtn3->text(), "Ayuda");
    EXPECT_EQ(dialog.ZSDBQbe1->text(), "Query     ");
    EXPECT_EQ(dialog.ZSDBQbe1->toolTip(), "Query By Example");
    EXPECT_EQ(dialog.ImgZelvar->toolTip(), "Acerca de ZelvaR");
    EXPECT_EQ(dialog.CdsTmp->ProviderName(), "DtsPTemporal");
    EXPECT_EQ(dialog.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(dialog.DBGrid1->ColorFilaA, QColor(Qt::white));
    EXPECT_EQ(dialog.DBGrid1->ColorFilaB, dialog.palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(dialog.DBGrid1->ColorFoco, dialog.palette().color(QPalette::Highlight));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(CapturaLayout, TabOrderRunsFromTheFieldSelectorToTheButtons)
{
    TCaptura dialog;
    QList<QWidget*> order;
    // The focus chain is a ring that also holds widgets Tab does not stop at, so those are
    // skipped. With fewer than seven stops the walk would come round to the selector again and the
    // comparison would fail.
    for (QWidget* widget = dialog.CmbCampos; order.size() < 7; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget;
    EXPECT_EQ(order, (QList<QWidget*>{dialog.CmbCampos, dialog.edtBusqueda, dialog.edtValor, dialog.DBGrid1,
                                      dialog.BitBtnAceptar, dialog.BitBtn2, dialog.BitBtn3}));
}
