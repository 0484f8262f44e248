// AbrirCaptura and EjecutarCaptura: the first, empty opening by the WHERE
// scan, the results of a pick and what reaches the picker, the process's
// date format, the two ways the list opens, and errors while preparing.

#include "capture/PickerInvocation.h"

#include "framework/kit/QbeEditor.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/capture/CaptureFixture.h"

#include <QPushButton>
#include <QTest>

using capturetest::CaptureTest;

namespace {

// Follows a pick from the first statement sent to the values left in the picker, using a small
// SQLite list as the server. The tests set up the picker, put the work for the modal windows in
// driver.onEditor and driver.onDialog, and call pick(), which blocks while those steps run. Row
// counts are taken inside the steps, since the dataset is closed when the pick ends. The server's
// record of statements and parameters shows what was really asked, and the value "previo" marks a
// picker whose earlier result must survive.
struct WhereCase {
    const char* name;
    QStringList sql;
    const char* firstStatement;
};

const WhereCase kWhereCases[] = {
    {"NoWhere", {"SELECT COD_TERC FROM TERCEROS"}, "SELECT COD_TERC FROM TERCEROS WHERE 1=0"},
    {"LowerCaseWhere", {"select COD_TERC from TERCEROS", "where COD_TERC > 0"},
     "select COD_TERC from TERCEROS\r\nwhere COD_TERC > 0 AND 1=0"},
    {"WhereOnALaterLine", {"SELECT COD_TERC", "FROM TERCEROS", "WHERE COD_TERC > 0", "  AND NOM_TERC <> ''"},
     "SELECT COD_TERC\r\nFROM TERCEROS\r\nWHERE COD_TERC > 0\r\n  AND NOM_TERC <> '' AND 1=0"},
};

class WhereScanTest : public CaptureTest, public testing::WithParamInterface<WhereCase> {};

} // namespace

// The condition goes at the very end of the SQL, whose lines are joined by a carriage return and
// line feed. Without a WHERE it brings its own, as WHERE 1=0; with one it is added as AND 1=0,
// even when other conditions follow on later lines.
TEST_P(WhereScanTest, TheFirstOpeningGetsAConditionThatNeverHolds)
{
    picker.SQL = GetParam().sql;
    pick();
    // Stops here if nothing was run, because first() may not be called on an empty list.
    ASSERT_FALSE(server->statementsRun.isEmpty());
    EXPECT_EQ(server->statementsRun.first(), QString::fromUtf8(GetParam().firstStatement));
    // The button's Tag records whether a WHERE was found, in either case of letters, so the
    // lower-case statement gives 1.
    EXPECT_EQ(dialog.ZSDBQbe1->Tag, GetParam().sql.join(' ').toUpper().contains("WHERE") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sql, WhereScanTest, testing::ValuesIn(kWhereCases),
                         capturetest::CaseName());

TEST_F(CaptureTest, WhereInsideAWordCountsAsAWhereAndTheRefusedStatementShowsNoDialog)
{
    // The alias holds WHERE, so " AND 1=0" follows a statement without one.
    picker.SQL = QStringList{"SELECT COD_TERC AS SOMEWHERE FROM TERCEROS"};
    picker.Valores = QStringList{"previo"};
    EXPECT_ANY_THROW(pick());
    // The server records the statement even though it is refused. value(0) gives an empty text if
    // there is none, so the check fails instead of crashing.
    EXPECT_EQ(server->statementsRun.value(0), "SELECT COD_TERC AS SOMEWHERE FROM TERCEROS AND 1=0");
    EXPECT_EQ(driver.dialogsShown, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(picker.Valores, QStringList{"previo"});
}

TEST_F(CaptureTest, AnOpenListLoadsEveryRowWhenTheDialogShows)
{
    int rowsShown = -1;
    bool gridEnabled = false;
    driver.onDialog = [&](TCaptura& shown) {
        rowsShown = shown.CdsTmp->RecordCount();
        gridEnabled = shown.DBGrid1->isEnabled();
    };
    pick();
    // The list was first opened with a condition that never holds, so five rows prove that the
    // full load took place before the step ran.
    EXPECT_EQ(rowsShown, 5);
    EXPECT_TRUE(gridEnabled);
    EXPECT_EQ(driver.editorsShown, 0);
    EXPECT_EQ(dialog.windowTitle(), " Lista de Terceros");
    EXPECT_FALSE(dialog.CdsTmp->Active()) << "the pick dataset stays open after the pick";
}

TEST_F(CaptureTest, APickerWithTagOneOpensOnTheQueryByExampleEditor)
{
    picker.Tag = 1;
    QList<int> rowsShown;
    driver.onDialog = [&](TCaptura& shown) { rowsShown << shown.CdsTmp->RecordCount(); };
    // With no editor step set, the driver just cancels the editor. The capture dialog still
    // appears, with 0 rows; accepting the editor without criteria in the second pick loads all 5.
    pick();   // the editor is cancelled: nothing loaded
    driver.onEditor = [](kit::QbeEditor& editor) { editor.accept(); };   // no criteria: every row
    pick();
    EXPECT_EQ(driver.editorsShown, 2);
    EXPECT_EQ(rowsShown, (QList<int>{0, 5}));
}

namespace {

enum class Ending { AcceptButton, CancelButton, Escape, DoubleClick };

struct ResultCase {
    const char* name;
    Ending ending;
    bool accepted;
    QStringList valores;
};

const ResultCase kResultCases[] = {
    {"Accept", Ending::AcceptButton, true, {"12", "BETO"}},
    {"Cancel", Ending::CancelButton, false, {"previo"}},
    {"Escape", Ending::Escape, false, {"previo"}},
    {"DoubleClick", Ending::DoubleClick, true, {"12", "BETO"}},
};

class PickResultTest : public CaptureTest, public testing::WithParamInterface<ResultCase> {};

void end(TCaptura& shown, Ending ending)
{
    switch (ending) {
    case Ending::AcceptButton: shown.BitBtnAceptar->click(); break;
    case Ending::CancelButton: shown.BitBtn2->click(); break;
    case Ending::Escape: QTest::keyClick(&shown, Qt::Key_Escape); break;
    case Ending::DoubleClick: {
        // The model counts rows from 0, so its row 1 is the record that SetRecNo(2) made current.
        // The double-click goes to the viewport, where an item view takes its mouse events, at the
        // centre of that cell.
        const QRect cell = shown.DBGrid1->visualRect(shown.DBGrid1->model()->index(1, 0));
        QTest::mouseDClick(shown.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    }
}

} // namespace

TEST_P(PickResultTest, TheResultAndThePickersValuesFollowHowTheDialogEnded)
{
    picker.Variables = QStringList{"cod_terc", "nom_terc"};
    // Without a target dataset the Accept only collects, so the test sees the picker's values
    // alone.
    picker.DataSet = nullptr;
    picker.Valores = QStringList{"previo"};
    int result = -1;
    driver.onDialog = [&](TCaptura& shown) {
        shown.CdsTmp->SetRecNo(2);
        end(shown, GetParam().ending);
    };
    const bool accepted = pick();
    result = dialog.result();
    EXPECT_EQ(accepted, GetParam().accepted);
    EXPECT_EQ(picker.Valores, GetParam().valores);
    // A double-click ends with the dialog's Rejected result and yet pick() returns true. This flag
    // is what tells it from a Cancel, so the dialog's result alone does not say whether a row was
    // taken.
    EXPECT_EQ(AceptadoPorDobleClic, GetParam().ending == Ending::DoubleClick);
    if (GetParam().ending == Ending::DoubleClick) {
        EXPECT_EQ(result, QDialog::Rejected) << "a double-click closes with the Cancel result";
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, PickResultTest, testing::ValuesIn(kResultCases),
                         capturetest::CaseName());

// An accepted pick with no variables returns true but has nothing to hand over, and an empty
// result does not replace the earlier Valores.
TEST_F(CaptureTest, AnAcceptThatCollectsNothingKeepsThePreviousValues)
{
    picker.Variables.clear();
    picker.Valores = QStringList{"previo"};
    driver.onDialog = [](TCaptura& shown) { shown.BitBtnAceptar->click(); };
    EXPECT_TRUE(pick());
    EXPECT_EQ(picker.Valores, QStringList{"previo"});
}

TEST_F(CaptureTest, ABlankShortDateFormatBecomesTheDayMonthYearFormatForTheProcess)
{
    // Blanks alone count as no format. The replacement is written to the process-wide settings as
    // well as to the query button, whereas the filled format of the second pick is left as it is.
    rtl::formatSettings().shortDateFormat = "  ";
    pick();
    EXPECT_EQ(rtl::formatSettings().shortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(dialog.ZSDBQbe1->FormatoFecha, "dd/MM/yyyy");
    EXPECT_TRUE(dialog.ZSDBQbe1->BusquedaParcial);

    rtl::formatSettings().shortDateFormat = "yyyy-MM-dd";
    pick();
    EXPECT_EQ(rtl::formatSettings().shortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(dialog.ZSDBQbe1->FormatoFecha, "yyyy-MM-dd");
}

TEST_F(CaptureTest, APickerWithoutConnectionFailsBeforeTheDialogShows)
{
    picker.RemoteServer = nullptr;
    EXPECT_ANY_THROW(pick());
    EXPECT_EQ(driver.dialogsShown, 0);
    // The picker is made the current one before the connection is needed, so it remains set after
    // the failure.
    EXPECT_EQ(PickerActual, &picker);
}

TEST_F(CaptureTest, EachPickSendsOnlyTheValueTypedInIt)
{
    // Each pick's first query looks a name up; the rows it brings and the
    // value the server got must be that pick's own.
    picker.Tag = 1;
    QString typed;
    QList<int> rowsShown;
    // typed is captured by reference, so this one step enters the name of whichever pick is
    // running.
    driver.onEditor = [&typed](kit::QbeEditor& editor) {
        editor.setCriteria({{{QStringLiteral("NOM_TERC"), {}, dataset::FieldType::String},
                             kit::QbeOperator::BeginsWith, typed, {}}});
        editor.accept();
    };
    driver.onDialog = [&rowsShown](TCaptura& shown) { rowsShown << shown.CdsTmp->RecordCount(); };
    for (const QString& name : {QStringLiteral("be"), QStringLiteral("carl"), QStringLiteral("an")}) {
        typed = name;
        // Emptied before each pick, so that last() below cannot return a parameter from the pick
        // before.
        server->paramsSent.clear();
        pick();
        ASSERT_FALSE(server->paramsSent.isEmpty());
        const dataset::ParamList& sent = server->paramsSent.last();
        ASSERT_EQ(sent.size(), 1) << name.toStdString();
        EXPECT_EQ(sent.first().value.toString(), name.toUpper() + QLatin1Char('%'));
    }
    // One row per name. A criterion carried over from "be" to "carl" would leave none, as no name
    // begins with both.
    EXPECT_EQ(rowsShown, (QList<int>{1, 1, 1}));
}
