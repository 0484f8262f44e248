// The data-aware edit on a small dataset: typing starts an edit through the
// record rules and reaches the field on leaving; a refused value keeps the
// old one; fixed texts show without padding.

#include "framework/kit/TDBEdit.h"

#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Ties two edits in a real window to a two-row dataset through one DataSource, then types with key
// events. A first key opens the edit through BeforeEdit, and leaving the control or posting the
// record writes the text to the field. Errors raised on the way are caught in this list through
// the installed error display. The tests depend on keyboard focus, so the window must be active
// before they begin.
QStringList shownErrors;
void recordError(const std::exception& error) { shownErrors << QString::fromUtf8(error.what()); }

class TDBEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("CODE"), FieldType::FixedChar, 6}, {QStringLiteral("AMOUNT"), FieldType::Float, 0}},
            {{QStringLiteral("AB"), 10.5}, {QStringLiteral("CD"), 20.0}}};
        data.AddFields({{QStringLiteral("CODE"), FieldType::FixedChar, 6}, {QStringLiteral("AMOUNT"), FieldType::Float}});
        // Counts how often the record rule is asked, which tells one edit from one per key.
        data.BeforeEdit = [this](dataset::DataSet&) { ++rulesRun; };
        data.Open();
        source.SetDataSet(&data);
        for (TDBEdit* edit : {&code, &amount})
            edit->SetDataSource(&source);
        code.setParent(&window);
        amount.setParent(&window);
        amount.move(0, 30);
        code.SetDataField(QStringLiteral("CODE"));
        amount.SetDataField(QStringLiteral("AMOUNT"));
        window.show();
        window.activateWindow();
        // Qt delivers focus changes to the active window, and the write on leaving depends on
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Takes recordError out again, so that it does not stay installed for tests outside this
    // fixture.
    void TearDown() override { kit::setErrorDisplay(nullptr); }

    // Selecting all first makes the typed text replace the old value instead of adding to it.
    void typeInto(TDBEdit& edit, const QString& text)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        // Focus goes to whichever edit is not in use: from amount to code, otherwise to amount.
        amount.hasFocus() ? code.setFocus() : amount.setFocus();   // leaving writes
        if (!edit.hasFocus())
            QCoreApplication::processEvents();
    }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    // Declared before the edits that become its children. They are destroyed first and detach
    // themselves, so the window does not delete members of this fixture.
    QWidget window;
    TDBEdit code;
    TDBEdit amount;
    int rulesRun = 0;
};

} // namespace

TEST_F(TDBEditTest, ShowsFixedTextWithoutPaddingAndFollowsRecordMoves)
{
    EXPECT_EQ(code.text(), "AB");
    data.Next();
    EXPECT_EQ(code.text(), "CD");
}

TEST_F(TDBEditTest, TypedValueStartsAnEditThroughTheRulesAndReachesTheField)
{
    typeInto(code, QStringLiteral("XY"));
    // Two keys were typed but the rule ran once, as the first key already put the record in edit.
    EXPECT_EQ(rulesRun, 1);
    EXPECT_EQ(data.State(), dataset::dsEdit);
    // The field pads to its width of 6, so "XY" is followed by four spaces, though the edit shows
    // fixed text without them.
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), "XY    ");
    data.Post();
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), "XY    ");
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(TDBEditTest, RefusedValueIsReportedAndTheOldValueKept)
{
    // The letters are accepted while typing and refused on leaving, when they have to become a
    // number. The edit then returns to the field's own text for 10.5.
    typeInto(amount, QStringLiteral("abc"));
    EXPECT_EQ(shownErrors.size(), 1);
    EXPECT_DOUBLE_EQ(data.FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 10.5);
    EXPECT_EQ(amount.text(), data.FieldByName(QStringLiteral("AMOUNT")).Text());
}

TEST_F(TDBEditTest, ARecordRuleThatRefusesTheEditStopsTheTyping)
{
    // Replaces the counting rule. It throws before the record enters edit, so the key is
    // discarded, the state stays dsBrowse and one message is shown.
    data.BeforeEdit = [](dataset::DataSet&) { throw std::runtime_error("imputado"); };
    code.setFocus();
    QTest::keyClicks(&code, QStringLiteral("Z"));
    EXPECT_EQ(data.State(), dataset::dsBrowse);
    EXPECT_EQ(code.text(), "AB");
    EXPECT_EQ(shownErrors.size(), 1);
}

TEST_F(TDBEditTest, TextTypedBeforeAPostIsWrittenByThePost)
{
    code.setFocus();
    code.selectAll();
    QTest::keyClicks(&code, QStringLiteral("QQ"));
    // The focus has not moved, so the text is still just in the control. Post must collect it
    // before it stores the record.
    data.Post();
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), "QQ    ");
}

namespace {

void paste(TDBEdit& edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    edit.setFocus();
    edit.selectAll();
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCoreApplication::processEvents();   // the refusal is told once the edit is itself again
}

} // namespace

// A paste longer than the field is refused whole and the clerk told the
// field and the length; what fits is pasted; typing stops at the limit.
TEST_F(TDBEditTest, AnEditNeverHoldsMoreThanItsFieldTakes)
{
    const struct { QString pasted; QString shown; bool told; } cases[] = {
        {QString(5000, u'x'), QStringLiteral("AB"), true},
        {QStringLiteral("1234567"), QStringLiteral("AB"), true},
        {QStringLiteral("123456"), QStringLiteral("123456"), false},
        {QStringLiteral("ñú"), QStringLiteral("ñú"), false},
    };
    for (const auto& c : cases) {
        shownErrors.clear();
        paste(code, c.pasted);
        EXPECT_EQ(code.text(), c.shown) << c.pasted.size();
        ASSERT_EQ(shownErrors.size(), c.told ? 1 : 0) << c.pasted.size();
        if (c.told) {
            EXPECT_TRUE(shownErrors.front().contains(QStringLiteral("«CODE»"))) << shownErrors.front().toStdString();
            EXPECT_TRUE(shownErrors.front().contains(QStringLiteral(" 6 "))) << shownErrors.front().toStdString();
            EXPECT_TRUE(shownErrors.front().contains(QString::number(c.pasted.size()))) << shownErrors.front().toStdString();
        }
    }
    amount.setFocus();
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), QStringLiteral("ñú    "));

    shownErrors.clear();
    typeInto(code, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), QStringLiteral("ABCDEF"));
    EXPECT_TRUE(shownErrors.isEmpty()) << "a key typed into a full edit is only refused";

    code.SetMaxLength(3);
    typeInto(code, QStringLiteral("WXYZ"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), QStringLiteral("WXY   ")) << "the smaller limit holds";
}

// What is stored is what the edit showed: pasted line breaks, tabs and the
// other control characters (those of Latin-1 too, such as the next-line
// U+0085 a text from another system may carry) are blanks; invisible
// direction overrides, zero-width spaces and a byte-order mark are left
// out; the joiner inside an emoji stays.
TEST_F(TDBEditTest, PastedLineBreaksAndTabsAreStoredAsTheBlanksShown)
{
    const struct { QString pasted; QString kept; } cases[] = {
        {QStringLiteral("A\tB\r\nC"), QStringLiteral("A B  C")},
        {QStringLiteral("A\u0085B\u009bC"), QStringLiteral("A B C ")},
        {QStringLiteral("A\u2028B\u007fC"), QStringLiteral("A B C ")},
        {QStringLiteral("\ufeffAB\u200bC"), QStringLiteral("ABC   ")},
        {QStringLiteral("\u202eCBA\u202c"), QStringLiteral("CBA   ")},
        {QStringLiteral("\u2067X\u2069\u200fY"), QStringLiteral("XY    ")},
        {QStringLiteral("\U0001F468\u200d\U0001F469"), QStringLiteral("\U0001F468\u200d\U0001F469 ")},
    };
    for (const auto& c : cases) {
        paste(code, c.pasted);
        EXPECT_EQ(code.text().leftJustified(6), c.kept);
        amount.setFocus();
        EXPECT_EQ(data.FieldByName(QStringLiteral("CODE")).AsString(), c.kept);
    }
    EXPECT_TRUE(shownErrors.isEmpty());
}
