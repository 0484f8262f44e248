// A clerk's session through the host's window with the real module on a demo
// database: dates, amounts and names typed in the edit area, the date button,
// the capture dialog's keys and the login. Every input is a
// key or mouse event on the widget that has focus, and every result is read
// back from the database through a connection of its own.

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/HostDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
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
    if (fourDigits && !format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    if (!fourDigits)
        format.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return day.toString(format);
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pending movements only, so that every one of them can be edited.
        database.execute(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N'"));
    }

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
        const Snapshot after = snapshot();
        QList<qint64> changed;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                changed.append(it.key());
        EXPECT_EQ(changed.size(), 1) << "rows changed in the database";
        return changed.size() == 1 ? after.value(changed.constFirst()) : QVariantMap();
    }

    HostDriver& started(const HostDriver::Start& start = {})
    {
        host = std::make_unique<HostDriver>(database, start);
        EXPECT_TRUE(host->start());
        return *host;
    }

    // Clicks the edit, selects what it shows and types over it.
    void retype(const char* edit, const QString& text)
    {
        host->click(host->find(QString::fromLatin1(edit)));
        host->press(Qt::Key_A, Qt::ControlModifier);
        host->type(text);
    }

    void save() { host->press(Qt::Key_S, Qt::ControlModifier); }

    DemoDatabase database;
    std::unique_ptr<HostDriver> host;
};

TEST_F(HostWindowTest, ADateTypedWithATwoOrFourDigitYearIsStoredAsShown)
{
    HostDriver& driver = started();
    const struct { QDate day; bool fourDigits; } cases[] = {{QDate(2024, 10, 31), false}, {QDate(2023, 1, 5), true},
                                                            {QDate(1999, 12, 31), false}};
    for (const auto& c : cases) {
        const QString text = typedDate(c.day, c.fourDigits);
        SCOPED_TRACE(text.toStdString());
        const Snapshot before = snapshot();
        retype("DBEdtFEC_PROC", text);
        save();
        const QVariantMap stored = changedRow(before);
        EXPECT_EQ(stored.value("FEC_PROC").toString().left(10), c.day.toString(Qt::ISODate));
        EXPECT_EQ(stored.value("PRO_NECH").toDouble(), c.day.year() * 10000 + c.day.month() * 100 + c.day.day());
        EXPECT_EQ(driver.find<QLineEdit>("DBEdtFEC_PROC")->text(), typedDate(c.day, false)) << "the screen shows the stored day";
    }
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    driver.screenshot(QStringLiteral("date-typed"));
}

TEST_F(HostWindowTest, ARefusedDateNamesTheFieldAsTheClerkSeesIt)
{
    HostDriver& driver = started();
    const Snapshot before = snapshot();
    retype("DBEdtFEC_PROC", typedDate(QDate(2024, 10, 31), false).replace(QStringLiteral("10"), QStringLiteral("13")));
    driver.tab();
    ASSERT_EQ(driver.messages().size(), 1);
    const QString message = driver.messages().constFirst();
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
    driver.tab();
    save();
    EXPECT_EQ(name->text(), shown);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
    EXPECT_TRUE(snapshot() == before) << "the database is unchanged";
}

TEST_F(HostWindowTest, EscCancelsTheCaptureDialogAndEnterAcceptsIt)
{
    HostDriver& driver = started();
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
    retype("DBEdtVAL_TRAN", QStringLiteral("777"));
    QString firstCode;
    driver.whenDialog([&](QWidget& dialog) {
        auto* rows = dialog.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(rows, nullptr);
        firstCode = rows->model()->index(0, 0).data().toString().trimmed();
        driver.press(Qt::Key_Return);
    });
    driver.click(driver.find("ZPFldCUE_CODI"));
    EXPECT_FALSE(captura->isVisible()) << "Enter closes the dialog";
    EXPECT_EQ(captura->result(), QDialog::Accepted);
    save();
    const QVariantMap stored = changedRow(before);
    EXPECT_EQ(stored.value("CUE_CODI").toString().trimmed(), firstCode) << "the account picked with Enter";
    EXPECT_EQ(stored.value("VAL_TRAN").toDouble(), 777.0);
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
    auto* calendar = QApplication::activePopupWidget();
    ASSERT_NE(calendar, nullptr) << "the calendar opens";
    driver.press(Qt::Key_Return);   // the day it offers: the movement's own
    save();
    const QVariantMap stored = changedRow(before);
    EXPECT_EQ(stored.value("ACT_ESTA").toString().trimmed(), QStringLiteral("M")) << "the edit started and was saved";
    EXPECT_EQ(driver.messages().join(QLatin1Char('\n')).toStdString(), "") << "messages shown";
}

TEST_F(HostWindowTest, AWrongPasswordIsAskedForAgainAndTheRightOneSignsIn)
{
    host = std::make_unique<HostDriver>(database, HostDriver::Start{QStringLiteral("3"), QString(), false});
    QString refusal;
    host->whenDialog([&](QWidget&) {
        host->type(QStringLiteral("equivocada"));
        host->press(Qt::Key_Return);
    });
    host->whenDialog([&](QWidget& dialog) {
        if (auto* why = dialog.findChild<QLabel*>(QStringLiteral("refusal")))
            refusal = why->text();
        host->type(DemoDatabase::password());
        host->press(Qt::Key_Return);
    });
    EXPECT_TRUE(host->start());
    EXPECT_TRUE(refusal.contains(QStringLiteral("Usuario o contraseña incorrectos"))) << refusal.toStdString();
    EXPECT_NE(host->screen(), nullptr);
    EXPECT_TRUE(host->unexpectedDialogs().isEmpty());
}

TEST_F(HostWindowTest, ThreeWrongPasswordsEndTheStartWithTheMessage)
{
    host = std::make_unique<HostDriver>(database, HostDriver::Start{QStringLiteral("3"), QString(), false});
    int asked = 0;
    for (int i = 0; i < 3; ++i) {
        host->whenDialog([&](QWidget&) {
            ++asked;
            host->type(QStringLiteral("equivocada"));
            host->press(Qt::Key_Return);
        });
    }
    try {
        host->start();
        ADD_FAILURE() << "the start went on";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Usuario o contraseña incorrectos"));
    }
    EXPECT_EQ(asked, 3);
}

} // namespace
