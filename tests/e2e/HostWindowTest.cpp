// A clerk's session through the host's window with the real module on a demo
// database: dates, amounts and names typed in the edit area, the date button,
// the query-by-example editor, the capture dialog's keys and the login. Every input is a
// key or mouse event on the widget that has focus, and every result is read
// back from the database through a connection of its own.

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "framework/kit/TZNavegador.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/HostDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <functional>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using testing_support::DemoDatabase;
using testing_support::HostDriver;

// The rows of the company by row key, as the database holds them.
using Snapshot = QMap<qint64, QVariantMap>;

// A day as a clerk types it in the process's short date form: two or four digits of year.
QString typedDate(const QDate& day, bool fourDigits)
{
    QString format = rtl::formatSettings().shortDateFormat;
    // The test for yyyy comes first because replacing yy inside yyyy would double it to eight
    // letters. With dd/MM/yy, 31 October 2024 becomes 31/10/2024 here and 31/10/24 in the
    // two-digit case below.
    if (fourDigits && !format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    if (!fourDigits)
        format.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return day.toString(format);
}

// Gives each test its own demo database and a host started on it. A test takes a snapshot, drives
// the screen, saves, and then asks changedRow() what reached the database. The login tests build
// the host themselves, because their answers must be queued before it starts.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pending movements only, so that every one of them can be edited.
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N'"));
    }

    // Reads the watched columns of every movement, keyed by rowid so that a row can be matched
    // with itself after a save. A change in a column that is not listed here goes unnoticed.
    Snapshot snapshot() const
    {
        Snapshot rows;
        const QStringList columns = {QStringLiteral("FEC_PROC"), QStringLiteral("PRO_NECH"), QStringLiteral("VAL_TRAN"),
                                     QStringLiteral("CUE_CODI"), QStringLiteral("ACT_ESTA")};
        for (const QVariantList& row : database.rows(QStringLiteral("SELECT rowid, %1 FROM NM_DMOVS").arg(columns.join(',')))) {
            QVariantMap values;
            for (int i = 0; i < columns.size(); ++i)
                values.insert(columns.at(i), row.at(i + 1));
            rows.insert(row.at(0).toLongLong(), values);
        }
        return rows;
    }

    // The one row that changed since before; fails when not exactly one did.
    QVariantMap changedRow(const Snapshot& before) const
    {
        // The second snapshot is taken at the call, so call this after the save and with a
        // snapshot from before it.
        const Snapshot after = snapshot();
        QList<qint64> changed;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                changed.append(it.key());
        EXPECT_EQ(changed.size(), 1) << "rows changed in the database";
        // The check above does not stop the test, so a wrong count returns an empty map and the
        // caller's comparisons run on missing values.
        return changed.size() == 1 ? after.value(changed.constFirst()) : QVariantMap();
    }

    // Replaces any earlier host. The reference stays valid only while the fixture keeps this one.
    HostDriver& started(const HostDriver::Start& start = {})
    {
        host = std::make_unique<HostDriver>(database, start);
        // ASSERT_TRUE needs a void function, so a failed start is only recorded here and the test
        // goes on.
        EXPECT_TRUE(host->start());
        return *host;
    }

    // Clicks the edit, selects what it shows and types over it.
    void retype(const char* edit, const QString& text)
    {
        // The click has to come first, because keys go to the widget with focus. Ctrl+A then
        // selects the old text so that typing replaces it.
        host->click(host->find(QString::fromLatin1(edit)));
        host->press(Qt::Key_A, Qt::ControlModifier);
        host->type(text);
    }

    void save() { host->press(Qt::Key_S, Qt::ControlModifier); }

    // Declared before the host, which is built on it, so the host is destroyed first.
    DemoDatabase database;
    std::unique_ptr<HostDriver> host;
};

TEST_F(HostWindowTest, ADateTypedWithATwoOrFourDigitYearIsStoredAsShown)
{
    HostDriver& driver = started();
    // The cases edit the same screen one after another. The last one checks that a typed 99 is
    // read as 1999 and not as 2099.
    const struct { QDate day; bool fourDigits; } cases[] = {{QDate(2024, 10, 31), false}, {QDate(2023, 1, 5), true},
                                                            {QDate(1999, 12, 31), false}};
    for (const auto& c : cases) {
        const QString text = typedDate(c.day, c.fourDigits);
        SCOPED_TRACE(text.toStdString());
        const Snapshot before = snapshot();
        retype("DBEdtFEC_PROC", text);
        save();
        const QVariantMap stored = changedRow(before);
        // The first ten characters are the ISO day; a time stored after it is cut off.
        EXPECT_EQ(stored.value("FEC_PROC").toString().left(10), c.day.toString(Qt::ISODate));
        // Only the date is typed, yet this number must follow it: 2024 * 10000 + 10 * 100 + 31 =
        // 20241031.
        EXPECT_EQ(stored.value("PRO_NECH").toDouble(), c.day.year() * 10000 + c.day.month() * 100 + c.day.day());
        // The screen goes back to the two-digit form even when four digits were typed.
        EXPECT_EQ(driver.find<QLineEdit>("DBEdtFEC_PROC")->text(), typedDate(c.day, false)) << "the screen shows the stored day";
    }
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    driver.screenshot(QStringLiteral("date-typed"));
}

TEST_F(HostWindowTest, ARefusedDateNamesTheFieldAsTheClerkSeesIt)
{
    HostDriver& driver = started();
    const Snapshot before = snapshot();
    // Turns the month into 13, so 31/10/24 becomes 31/13/24, which is no date. The two-digit year
    // matters little here, but 10 must occur only in the month, since replace() changes every
    // match.
    retype("DBEdtFEC_PROC", typedDate(QDate(2024, 10, 31), false).replace(QStringLiteral("10"), QStringLiteral("13")));
    // Leaving the field is what makes the host check the text and show its message.
    driver.tab();
    ASSERT_EQ(driver.messages().size(), 1);
    const QString message = driver.messages().constFirst();
    // The message has to use the caption on the screen, not the dataset or column name that the
    // next two checks rule out.
    EXPECT_TRUE(message.contains(QStringLiteral("«Fecha»"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("QryNmDmovs"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("FEC_PROC"))) << message.toStdString();
    driver.press(Qt::Key_Escape);
    EXPECT_TRUE(snapshot() == before) << "the database is unchanged";
}

TEST_F(HostWindowTest, AnAmountRetypedOverItsSelectionOrTypedAtTheCaretIsStoredAsTyped)
{
    HostDriver& driver = started();
    Snapshot before = snapshot();
    retype("DBEdtVAL_TRAN", QStringLiteral("5000"));
    save();
    EXPECT_EQ(changedRow(before).value("VAL_TRAN").toDouble(), 5000.0);

    // Before the first digit: the amount gains a leading digit and keeps its own.
    before = snapshot();
    // No selection this time: Home puts the caret before the 5000 saved above, so typing 1 gives
    // 15000. This half depends on the first save.
    driver.click(driver.find("DBEdtVAL_TRAN"));
    driver.press(Qt::Key_Home);
    driver.type(QStringLiteral("1"));
    save();
    EXPECT_EQ(changedRow(before).value("VAL_TRAN").toDouble(), 15000.0);
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

TEST_F(HostWindowTest, TheNameBesideACodeTakesNoTyping)
{
    HostDriver& driver = started();
    const Snapshot before = snapshot();
    auto* name = driver.find<QLineEdit>("DBEdtDtfNmbConc");
    const QString shown = name->text();
    driver.click(name);
    driver.type(QStringLiteral("xyz"));
    // Leaving the field and saving give a wrongly accepted text every chance to reach the database
    // before the comparison.
    driver.tab();
    save();
    EXPECT_EQ(name->text(), shown);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    EXPECT_TRUE(snapshot() == before) << "the database is unchanged";
}

TEST_F(HostWindowTest, TheQueryByExampleEditorFindsTheDaysTypedWithEitherYear)
{
    HostDriver& driver = started();
    // Reads the first or last movement day of company 3 from the database, so the cases below do
    // not depend on fixed dates.
    const auto day = [&](const char* aggregate) {
        return QDate::fromString(database.value(QStringLiteral("SELECT %1(FEC_PROC) FROM NM_DMOVS WHERE COD_EMPR = 3")
                                                    .arg(QLatin1String(aggregate))).toString().left(10), Qt::ISODate);
    };
    const QDate first = day("MIN"), last = day("MAX");
    ASSERT_TRUE(first.isValid() && last.isValid());
    const QDate monthStart(first.year(), first.month(), 1);
    // One month forward and one day back gives the last day whatever the month's length: 1
    // February 2024 goes to 1 March and then to 29 February.
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    // The upper bound is the day after, exclusive, so a movement with a time on the last day still
    // counts: up to 2024-10-31 becomes before 2024-11-01. ISO text sorts in date order, so
    // comparing strings works.
    const auto rowsBetween = [&](const QDate& from, const QDate& to) {
        return database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS WHERE COD_EMPR = 3 AND FEC_PROC >= '%1' AND FEC_PROC < '%2'")
                                  .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)))
            .toInt();
    };
    auto* grid = driver.find<QAbstractItemView>("DBGFrm");
    // The expected counts come straight from SQL. Nothing is later than the last day, and
    // everything is later than the day before the first.
    const struct { const char* op; QString value; QString upper; int expected; } cases[] = {
        {"Entre", typedDate(monthStart, false), typedDate(monthEnd, false), rowsBetween(monthStart, monthEnd)},
        {"Entre", typedDate(monthStart, true), typedDate(monthEnd, true), rowsBetween(monthStart, monthEnd)},
        {"Mayor que", typedDate(last, false), QString(), 0},
        {"Mayor que", typedDate(first.addDays(-1), true), QString(), rowsBetween(first, last)},
    };
    // Without rows in that month, the Entre cases would pass on an empty grid.
    ASSERT_GT(cases[0].expected, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value.toStdString() + " " + c.upper.toStdString());
        // The step must be queued before the click that opens the dialog, and the grid is read
        // right after that click. An ASSERT in here leaves only the lambda, not the test.
        driver.whenDialog([&](QWidget& dialog) {
            auto* table = dialog.findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            // The processing date is the last of the two "Fecha" rows; the first is the audit stamp.
            int row = table->rowCount() - 1;
            // Ends at -1 when no row has that caption, which the assertion below catches before
            // the row is used.
            while (row >= 0 && table->item(row, 0)->text() != QStringLiteral("Fecha"))
                --row;
            ASSERT_GE(row, 0);
            auto* op = static_cast<QComboBox*>(table->cellWidget(row, 1));
            driver.click(op);                              // the operator's list opens
            // Starts the search by letters from the top of the list, whatever operator the
            // previous case left.
            driver.press(Qt::Key_Home);
            driver.type(QString::fromUtf8(c.op).left(3));  // chosen by its first letters
            driver.press(Qt::Key_Return);
            // Stops before the bounds are typed under a wrong operator.
            ASSERT_EQ(op->currentText(), QString::fromUtf8(c.op));
            for (const auto& [column, text] : {std::pair{2, c.value}, {3, c.upper}}) {
                driver.click(table->cellWidget(row, column));
                driver.press(Qt::Key_A, Qt::ControlModifier);   // over what the last query left
                // A blank overwrites the selected text, while typing an empty string would leave
                // it. The third case needs this, because the second leaves an upper date behind.
                driver.type(text.isEmpty() ? QStringLiteral(" ") : text);
            }
            driver.press(Qt::Key_Return);
        });
        driver.click(driver.find("DBQbe1"));
        EXPECT_EQ(grid->model()->rowCount(), c.expected);
    }
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    EXPECT_TRUE(driver.unexpectedDialogs().isEmpty());
}

// A clerk types an amount with the locale's grouping ("390.000" in Colombia)
// and a name with accents and eñes in any case; the grid holds exactly the
// movements the database has for them.
TEST_F(HostWindowTest, TheQueryByExampleReadsGroupedAmountsAndFindsAccentedNames)
{
    database.execute(QStringLiteral("UPDATE NM_DMOVS SET TER_CODA = 'José Ñúñez Güell' WHERE rowid = "
                                    "(SELECT MIN(rowid) FROM NM_DMOVS WHERE COD_EMPR = 3)"));
    HostDriver& driver = started();
    const auto count = [&](const char* where) {
        return database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS WHERE COD_EMPR = 3 AND %1").arg(QLatin1String(where))).toInt();
    };
    QLocale grouped;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const int above = count("VAL_TRAN > 390000");
    ASSERT_GT(above, 0);
    ASSERT_LT(above, count("VAL_TRAN > 390")) << "the misreading must show";
    auto* grid = driver.find<QAbstractItemView>("DBGFrm");
    const struct { const char* label; const char* op; QString value; int expected; } cases[] = {
        {"Valor", "Mayor que", grouped.toString(390000.0, 'f', 0), above},
        {"Tercero Relacionado", "Igual a", QStringLiteral("josé ñúñez GÜELL"), 1},
        {"Tercero Relacionado", "Contiene", QStringLiteral("ÑÚÑ"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.op + " " + c.value.toStdString());
        driver.whenDialog([&](QWidget& dialog) {
            auto* table = dialog.findChild<QTableWidget*>();
            ASSERT_NE(table, nullptr);
            int row = table->rowCount() - 1;
            while (row >= 0 && table->item(row, 0)->text() != QString::fromUtf8(c.label))
                --row;
            ASSERT_GE(row, 0);
            for (int other = 0; other < table->rowCount(); ++other)   // only this criterion
                static_cast<QLineEdit*>(table->cellWidget(other, 2))->clear();
            auto* op = static_cast<QComboBox*>(table->cellWidget(row, 1));
            driver.click(op);
            driver.press(Qt::Key_Home);
            driver.type(QString::fromUtf8(c.op).left(3));
            driver.press(Qt::Key_Return);
            ASSERT_EQ(op->currentText(), QString::fromUtf8(c.op));
            driver.click(table->cellWidget(row, 2));
            driver.press(Qt::Key_A, Qt::ControlModifier);
            driver.type(c.value);
            driver.press(Qt::Key_Return);
        });
        driver.click(driver.find("DBQbe1"));
        EXPECT_EQ(grid->model()->rowCount(), c.expected);
    }
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    EXPECT_TRUE(driver.unexpectedDialogs().isEmpty());
}

TEST_F(HostWindowTest, EscCancelsTheCaptureDialogAndEnterAcceptsIt)
{
    HostDriver& driver = started();
    // Set in the first opening and read again after the second, so the test relies on the same
    // dialog object being shown both times.
    QDialog* captura = nullptr;
    driver.whenDialog([&](QWidget& dialog) {
        captura = qobject_cast<QDialog*>(&dialog);
        driver.press(Qt::Key_Escape);
    });
    driver.click(driver.find("ZPFldCUE_CODI"));
    ASSERT_NE(captura, nullptr);
    EXPECT_FALSE(captura->isVisible()) << "Esc closes the dialog";
    EXPECT_EQ(captura->result(), QDialog::Rejected);

    const Snapshot before = snapshot();
    // The amount is changed before the dialog opens, so the single save below must carry both the
    // typed amount and the picked account.
    retype("DBEdtVAL_TRAN", QStringLiteral("777"));
    QString firstCode;
    driver.whenDialog([&](QWidget& dialog) {
        auto* rows = dialog.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(rows, nullptr);
        // Read while the dialog is open, as the value Enter should pick. Both sides are trimmed
        // before they are compared.
        firstCode = rows->model()->index(0, 0).data().toString().trimmed();
        driver.screenshot(QStringLiteral("capture"));
        driver.press(Qt::Key_Return);
    });
    driver.click(driver.find("ZPFldCUE_CODI"));
    EXPECT_FALSE(captura->isVisible()) << "Enter closes the dialog";
    EXPECT_EQ(captura->result(), QDialog::Accepted);
    driver.click(driver.find<TZNavegador>("ZNvgdrFrm")->button(TZNavegador::nbPost));   // saved with the mouse
    const QVariantMap stored = changedRow(before);
    EXPECT_EQ(stored.value("CUE_CODI").toString().trimmed(), firstCode) << "the account picked with Enter";
    EXPECT_EQ(stored.value("VAL_TRAN").toDouble(), 777.0);
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

TEST_F(HostWindowTest, EscClosesEveryDialogAndEnterOnAnotherButtonPressesThatButton)
{
    HostDriver& driver = started();
    auto* grid = driver.find<QAbstractItemView>("DBGFrm");
    const int rows = grid->model()->rowCount();
    for (const char* opener : {"DBQbe1", "ZNotas1", "ZPFldCUE_CODI"}) {
        SCOPED_TRACE(opener);
        // Without this flag, a click that opened nothing would look like a dialog that Esc had
        // closed.
        bool opened = false;
        bool stayedOpen = false;
        driver.whenDialog([&](QWidget& dialog) {
            opened = true;
            driver.press(Qt::Key_Escape);
            // A dialog that Esc leaves open is closed later, so that the test goes on.
            QTimer::singleShot(1000, &dialog, [&stayedOpen, &dialog] {
                if (dialog.isVisible()) {
                    stayedOpen = true;
                    dialog.close();
                }
            });
        });
        driver.click(driver.find(QString::fromLatin1(opener)));
        EXPECT_TRUE(opened) << "a dialog opened";
        EXPECT_FALSE(stayedOpen) << "Esc closed it";
    }
    EXPECT_EQ(grid->model()->rowCount(), rows) << "a cancelled query runs nothing";

    const Snapshot before = snapshot();
    // Leaves an edit in progress, to show that cancelling the dialog drops the pick but keeps the
    // typed amount.
    retype("DBEdtVAL_TRAN", QStringLiteral("777"));
    QDialog* captura = nullptr;
    driver.whenDialog([&](QWidget& dialog) {
        captura = qobject_cast<QDialog*>(&dialog);
        // The grid keeps Tab for its cells: back from the search box to the buttons.
        driver.click(dialog.findChild<QWidget*>(QStringLiteral("edtBusqueda")));
        // Goes backwards at most 12 times, so a focus that never reaches the button fails the next
        // assertion instead of looping forever.
        for (int i = 0; i < 12 && driver.focused()->objectName() != QStringLiteral("BitBtn2"); ++i)
            driver.press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(driver.focused()->objectName(), QStringLiteral("BitBtn2"));
        // Enter must press the button with focus. If it acted as the dialog's accept key, the
        // result would be Accepted and the check below would fail.
        driver.press(Qt::Key_Return);
    });
    driver.click(driver.find("ZPFldCUE_CODI"));
    ASSERT_NE(captura, nullptr);
    EXPECT_EQ(captura->result(), QDialog::Rejected) << "Enter on Cancelar cancels";
    save();
    const QVariantMap stored = changedRow(before);
    EXPECT_EQ(stored.value("VAL_TRAN").toDouble(), 777.0);
    bool accountKept = false;
    // changedRow() returns no row key, so this looks for an earlier row with the same account and
    // date but another amount.
    for (const QVariantMap& row : before)
        accountKept |= row.value("VAL_TRAN") != stored.value("VAL_TRAN") && row.value("CUE_CODI") == stored.value("CUE_CODI")
            && row.value("FEC_PROC") == stored.value("FEC_PROC");
    EXPECT_TRUE(accountKept) << "the cancelled pick wrote no account";
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

TEST_F(HostWindowTest, TheDateButtonStartsTheEditAsTypingDoes)
{
    HostDriver& driver = started();
    auto* button = driver.find("ZsFecha1");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "enabled while browsing, as the edit beside it";
    const Snapshot before = snapshot();
    driver.click(button);
    // The calendar is a popup, so it is taken from the application and driven here without
    // whenDialog().
    auto* calendar = QApplication::activePopupWidget();
    ASSERT_NE(calendar, nullptr) << "the calendar opens";
    driver.press(Qt::Key_Return);   // the day it offers: the movement's own
    save();
    const QVariantMap stored = changedRow(before);
    // The accepted day is the one the movement already had, so the date cannot show that a save
    // took place; this mark does.
    EXPECT_EQ(stored.value("ACT_ESTA").toString().trimmed(), QStringLiteral("M")) << "the edit started and was saved";
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

// F6 in the host's window, with no click first: the screen starts with the
// grid focused, and F6 goes to the edit area and back.
TEST_F(HostWindowTest, F6MovesBetweenTheGridAndTheEditArea)
{
    HostDriver& driver = started();
    auto* grid = driver.find<QAbstractItemView>("DBGFrm");
    auto* area = driver.find("ScBFrm");
    ASSERT_TRUE(grid && area);
    EXPECT_EQ(driver.focused(), grid) << "the screen starts with the grid focused: " << driver.focused()->objectName().toStdString();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        driver.press(Qt::Key_F6);
        EXPECT_TRUE(area->isAncestorOf(driver.focused())) << "in the edit area: " << driver.focused()->objectName().toStdString();
        driver.press(Qt::Key_F6);
        EXPECT_EQ(driver.focused(), grid);
    }
    // The focused control hidden or disabled leaves no focus: F6 still answers.
    driver.press(Qt::Key_F6);
    driver.focused()->clearFocus();
    driver.press(Qt::Key_F6);
    EXPECT_EQ(driver.focused(), grid) << "from no focus, to the grid";
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

// The letter a caption underlines ("&Filtro": F), or none.
QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

// Every button with a caption in the window, the labels outside the edit
// area that lead to a control and the menus carry a letter of their own, and Alt with the letter
// does what the button or label does.
TEST_F(HostWindowTest, TheWindowsButtonsCarryLettersOfTheirOwn)
{
    HostDriver& driver = started();
    QMap<QChar, QStringList> owners;
    const auto note = [&](const QString& caption) {
        const QChar letter = mnemonicOf(caption);
        owners[letter] << caption;
    };
    for (QAbstractButton* button : driver.window().findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty() && !qobject_cast<QRadioButton*>(button))
            note(button->text());
    // The edit area's captions are left out: twenty of them cannot have letters of their own.
    const QWidget* editArea = driver.find("ScBFrm");
    for (QLabel* label : driver.window().findChildren<QLabel*>())
        if (label->isVisible() && label->buddy() && !editArea->isAncestorOf(label))
            note(label->text());
    for (QMenuBar* bar : driver.window().findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            note(action->text());
    for (auto it = owners.begin(); it != owners.end(); ++it) {
        if (it.key().isNull())
            ADD_FAILURE() << "no letter: " << it.value().join(QStringLiteral(", ")).toStdString();
        else
            EXPECT_EQ(it.value().size(), 1) << "one letter, two captions: " << it.value().join(QStringLiteral(", ")).toStdString();
    }
    for (const char* name : {"spbReporte", "spbPreview", "TBtnFiltro", "DBQbe1"})
        EXPECT_FALSE(mnemonicOf(driver.find<QAbstractButton>(QString::fromLatin1(name))->text()).isNull()) << name;

    driver.press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(driver.focused(), driver.find("cmbEmpresa")) << "Alt+E: the company";
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_L}) {
        QString opened;
        driver.whenDialog([&](QWidget& dialog) {
            opened = dialog.windowTitle();
            driver.press(Qt::Key_Escape);
        });
        driver.press(key, Qt::AltModifier);
        // A mnemonic presses the button after a blink.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000)) << "the query by example opens with Alt+" << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

// Where two shown children of one widget cover each other, or a child runs
// out of its parent, in the whole tree under widget. A flat button may lean
// its blank border on a neighbour by three pixels; what a scroll area's
// view holds may run past the view (it scrolls).
void collectOverlaps(const QWidget& widget, QStringList& found)
{
    QList<const QWidget*> shown;
    for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            shown << child;
    const bool scrolls = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget())
                         && static_cast<const QAbstractScrollArea*>(widget.parentWidget())->viewport() == &widget;
    const auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget* one = shown.at(i);
        if (!scrolls && !widget.rect().contains(one->geometry()))
            found << QStringLiteral("%1 runs out of %2").arg(name(one), name(&widget));
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget* another = shown.at(j);
            const QRect common = one->geometry().intersected(another->geometry());
            const bool aFlatButton = qobject_cast<const QToolButton*>(one) || qobject_cast<const QToolButton*>(another);
            if (!common.isEmpty() && !(aFlatButton && std::min(common.width(), common.height()) <= 3))
                found << QStringLiteral("%1 covers %2 in %3").arg(name(one), name(another), name(&widget));
        }
        collectOverlaps(*one, found);
    }
}

// From the host's first size down to 640x480 nothing covers anything else,
// the grid keeps a row in view and every edit of the form can be scrolled to.
TEST_F(HostWindowTest, NothingOverlapsDownTo640x480)
{
    HostDriver& driver = started();
    auto* grid = driver.find<QAbstractItemView>("DBGFrm");
    auto* area = driver.find<QScrollArea>("ScBFrm");
    ASSERT_TRUE(grid && area);
    for (const QSize size : {driver.window().size(), QSize(800, 600), QSize(640, 480)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        driver.window().resize(size);
        QTest::qWait(50);   // the layout passes the new size down
        ASSERT_EQ(driver.window().size(), size);
        QStringList overlaps;
        collectOverlaps(driver.window(), overlaps);
        EXPECT_EQ(overlaps.join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_GE(grid->viewport()->height(), static_cast<QTableView*>(grid)->rowHeight(0)) << "the grid keeps a row in view";
        for (QWidget* control : area->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible())
                continue;
            // The whole control, not only an edit's caret as ensureWidgetVisible does.
            const QRect inArea = control->geometry();
            area->ensureVisible(inArea.center().x(), inArea.center().y(), inArea.width() / 2 + 1, inArea.height() / 2 + 1);
            const QRect inView(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(area->viewport()->rect().contains(inView))
                << control->objectName().toStdString() << " at " << inView.x() << "," << inView.y() << " " << inView.width() << "x"
                << inView.height() << " in " << area->viewport()->width() << "x" << area->viewport()->height();
        }
        driver.screenshot(QStringLiteral("layout-%1x%2").arg(size.width()).arg(size.height()));
    }
}

// Counts the mouse presses anywhere in the application.
class MouseWatch : public QObject {
public:
    MouseWatch() { QApplication::instance()->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// A keyboard-only day: five movements entered from the grid with Ctrl+N,
// F6 to the form, Tab between the fields, every code through its pick list
// (F4, the arrows, Enter), the date and the amount typed, Ctrl+S; no mouse
// event at all.
TEST_F(HostWindowTest, AKeyboardOnlyDayEntersFiveMovementsThroughThePickLists)
{
    HostDriver& driver = started();
    const QWidget* area = driver.find("ScBFrm");
    MouseWatch mouse;
    const auto tabTo = [&](const char* name) {
        // Tab past the form's last field reaches the grid, where Tab moves between cells: F6 goes back.
        for (int i = 0; i < 40 && driver.focused()->objectName() != QLatin1String(name); ++i)
            driver.press(area->isAncestorOf(driver.focused()) ? Qt::Key_Tab : Qt::Key_F6);
        return driver.focused()->objectName() == QLatin1String(name);
    };
    // In the form's Tab order: the codes and, between them, the date and the amount.
    const char* fields[] = {"DBEcod_empl", "DBEdtCOD_CONC", "DBEdtFEC_PROC", "DBEdtVAL_TRAN", "DBEdtCUE_CODI",
                            "DBEdtCOD_CCOS", "DBEdtARB_CSUC", "DBEdtARB_CPRO", "DBEdtARB_CARE", "DBEdtCOD_TERC"};
    const int countBefore = database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS")).toInt();
    QList<QVariantMap> entered;
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        driver.press(Qt::Key_N, Qt::ControlModifier);
        if (!area->isAncestorOf(driver.focused()))
            driver.press(Qt::Key_F6);   // from the grid to the form
        ASSERT_TRUE(area->isAncestorOf(driver.focused()));
        QVariantMap picked;
        for (const char* code : fields) {
            SCOPED_TRACE(code);
            ASSERT_TRUE(tabTo(code)) << "Tab reaches it";
            const QString typed = QLatin1String(code) == QLatin1String("DBEdtFEC_PROC")   ? typedDate(QDate(2024, 11, 1 + day), false)
                                  : QLatin1String(code) == QLatin1String("DBEdtVAL_TRAN") ? QString::number(1000 * (day + 1))
                                                                                          : QString();
            if (!typed.isEmpty()) {
                driver.press(Qt::Key_A, Qt::ControlModifier);
                driver.type(typed);
                continue;
            }
            int listed = -1;
            // The list itself, after the criteria its lookup may ask for first (Enter: all rows).
            std::function<void(QWidget&)> pick = [&](QWidget& dialog) {
                auto* rows = dialog.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
                if (!rows && dialog.findChild<QTableWidget*>()) {
                    driver.whenDialog(pick);
                    driver.press(Qt::Key_Return);
                    return;
                }
                listed = rows ? rows->model()->rowCount() : 0;
                for (int down = 0; down < day && down + 1 < listed; ++down)
                    driver.press(Qt::Key_Down);
                driver.press(listed > 0 ? Qt::Key_Return : Qt::Key_Escape);
            };
            driver.whenDialog(pick);
            driver.press(Qt::Key_F4);
            EXPECT_GT(listed, 0) << "the pick list opened with rows";
            picked.insert(QString::fromLatin1(code), driver.find<QLineEdit>(QString::fromLatin1(code))->text().trimmed());
        }
        driver.press(Qt::Key_S, Qt::ControlModifier);
        entered << picked;
        EXPECT_EQ(database.value(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS")).toInt(), countBefore + day + 1) << "saved";
    }
    for (int day = 0; day < entered.size(); ++day) {
        SCOPED_TRACE(day);
        const QVariantList row = database.rows(QStringLiteral("SELECT COD_CONC, CUE_CODI, COD_TERC, FEC_PROC FROM NM_DMOVS "
                                                              "WHERE VAL_TRAN = %1 ORDER BY rowid DESC LIMIT 1").arg(1000 * (day + 1)))
                                     .value(0);
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row.at(0).toString().trimmed(), entered.at(day).value("DBEdtCOD_CONC").toString());
        EXPECT_EQ(row.at(1).toString().trimmed(), entered.at(day).value("DBEdtCUE_CODI").toString());
        EXPECT_EQ(row.at(2).toString().trimmed(), entered.at(day).value("DBEdtCOD_TERC").toString());
        EXPECT_EQ(row.at(3).toString().left(10), QDate(2024, 11, 1 + day).toString(Qt::ISODate));
    }
    EXPECT_EQ(mouse.presses, 0) << "no mouse event";
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    EXPECT_TRUE(driver.unexpectedDialogs().isEmpty());
}

TEST_F(HostWindowTest, AWrongPasswordIsAskedForAgainAndTheRightOneSignsIn)
{
    // started() would call start() at once, before the two answers below are queued.
    host = std::make_unique<HostDriver>(database, HostDriver::Start{QStringLiteral("3"), QString(), false});
    QString refusal;
    host->whenDialog([&](QWidget&) {
        host->type(QStringLiteral("equivocada"));
        host->press(Qt::Key_Return);
    });
    // Steps are used in the order they were queued, so this one answers the second request, whose
    // label tells why the first was refused.
    host->whenDialog([&](QWidget& dialog) {
        if (auto* why = dialog.findChild<QLabel*>(QStringLiteral("refusal")))
            refusal = why->text();
        host->type(DemoDatabase::password());
        host->press(Qt::Key_Return);
    });
    EXPECT_TRUE(host->start());
    EXPECT_TRUE(refusal.contains(QStringLiteral("Usuario o contraseña incorrectos"))) << refusal.toStdString();
    EXPECT_NE(host->screen(), nullptr);
    // The right password must end the login, so no further dialog may appear.
    EXPECT_TRUE(host->unexpectedDialogs().isEmpty());
}

TEST_F(HostWindowTest, ThreeWrongPasswordsEndTheStartWithTheMessage)
{
    host = std::make_unique<HostDriver>(database, HostDriver::Start{QStringLiteral("3"), QString(), false});
    int asked = 0;
    // One wrong answer is queued for each attempt the login allows.
    for (int i = 0; i < 3; ++i) {
        host->whenDialog([&](QWidget&) {
            ++asked;
            host->type(QStringLiteral("equivocada"));
            host->press(Qt::Key_Return);
        });
    }
    try {
        host->start();
        // Reached only if start() returns normally; the test expects it to throw.
        ADD_FAILURE() << "the start went on";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Usuario o contraseña incorrectos"));
    }
    // Shows that the exception came after the third attempt and not earlier.
    EXPECT_EQ(asked, 3);
}

} // namespace
