// The information component: a mouse-down on a wired label shows the related
// program's entry and the current values of the label's keys, offers to open
// it only when the host can, and unwired labels show nothing.

#include "framework/kit/TZInfoAyuda.h"

#include "framework/kit/TDBEdit.h"
#include "framework/kit/TLabel.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// What the box showed, read while it is open; then it is closed with the
// button of the given text, or plainly.
struct ShownBox {
    // Stays false when no message box is open at the time the timer runs, which is how a silent
    // label is told apart.
    bool shown = false;
    QString text;
    QString keys;
    QStringList buttons;
};

class TZInfoAyudaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("CUE_CODI"), FieldType::FixedChar, 16}, {QStringLiteral("COD_TERC"), FieldType::Float, 0}},
            {{QStringLiteral("110505"), 900123.0}, {QStringLiteral("233595"), 800456.0}}};
        data.AddFields({{QStringLiteral("CUE_CODI"), FieldType::FixedChar, 16}, {QStringLiteral("COD_TERC"), FieldType::Float}});
        data.Open();
        source.SetDataSet(&data);
        edit.SetDataSource(&source);
        edit.SetDataField(QStringLiteral("CUE_CODI"));
        // The component is given only field names and labels, no dataset. The link from this label
        // to the record runs through its focus control: edit, then source, then data.
        account.SetFocusControl(&edit);
        info.CrearLlavesInformacion(QStringLiteral("cod_cuen"), QStringLiteral("CUE_CODI"), &account);
        info.CrearLlavesInformacion(QStringLiteral("cod_terc"), QStringLiteral("COD_TERC"), &account);
        // Registers the first key a second time on purpose; the expected texts still list cod_cuen
        // once.
        info.CrearLlavesInformacion(QStringLiteral("cod_cuen"), QStringLiteral("CUE_CODI"), &account);
        // Entries pair with labels by position. The single path goes to account, and unwired at
        // index 1 is left without one.
        info.AsignarEventosMouseDown({&account, &unwired}, {QStringLiteral("modulos/CNmCtaco.odzl")});
    }
    // hostOpener is static and would outlive the test, and the one set below captures that test's
    // local variables by reference.
    void TearDown() override { TZInfoAyuda::hostOpener = nullptr; }

    // An open message box keeps mousePress from returning, so the code that reads and closes it is
    // queued first and runs inside the box's own event loop. The result is copied into box before
    // the box goes away.
    ShownBox pressOn(QLabel& label, const QString& closeWith = {})
    {
        ShownBox box;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            box = {true, shown->text(), shown->informativeText(), {}};
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : shown->buttons()) {
                box.buttons << button->text();
                if (button->text() == closeWith)
                    chosen = button;
            }
            // The box must be closed on either path, or mousePress would not return.
            if (chosen)
                chosen->click();
            else
                shown->close();
        });
        QTest::mousePress(&label, Qt::LeftButton);
        // When no box opens, the timer is still pending here. Running it now matters because it
        // refers to box and closeWith, which end with this call.
        QCoreApplication::processEvents();
        return box;
    }

    // The dataset is built on a reference to server, so server is declared before it and destroyed
    // after it.
    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TDBEdit edit;
    TLabel account{QStringLiteral("Cuenta")};
    TLabel unwired{QStringLiteral("Otro")};
    TZInfoAyuda info;
};

} // namespace

TEST_F(TZInfoAyudaTest, AMouseDownShowsTheEntryAndTheKeysOfTheCurrentRecord)
{
    // The second key is a Float field, yet 900123.0 is expected as 900123, with no decimals.
    const struct { int recNo; const char* keys; } cases[] = {
        {1, "cod_cuen=110505\ncod_terc=900123"}, {2, "cod_cuen=233595\ncod_terc=800456"}};
    for (const auto& record : cases) {
        data.SetRecNo(record.recNo);
        // The label is wired once in SetUp and pressed on two records, so the values have to be
        // read at the press.
        const ShownBox box = pressOn(account);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.text, QStringLiteral("Programa relacionado: modulos/CNmCtaco.odzl"));
        EXPECT_EQ(box.keys, QLatin1String(record.keys)) << "each key once, with the record's value";
        EXPECT_FALSE(box.buttons.contains(QStringLiteral("Abrir"))) << "the host cannot open programs";
    }
}

TEST_F(TZInfoAyudaTest, TheHostOpensTheProgramWithItsKeysWhenAsked)
{
    QString openedEntry;
    QStringList openedKeys;
    TZInfoAyuda::hostOpener = [&](const QString& entry, const QStringList& keys) {
        openedEntry = entry;
        openedKeys = keys;
    };
    ASSERT_TRUE(pressOn(account, QStringLiteral("Abrir")).shown);
    EXPECT_EQ(openedEntry, QStringLiteral("modulos/CNmCtaco.odzl"));
    // The host receives the keys in the order of registration, as the same name=value strings that
    // the box shows one per line.
    EXPECT_EQ(openedKeys, (QStringList{"cod_cuen=110505", "cod_terc=900123"}));
}

TEST_F(TZInfoAyudaTest, ALabelWithoutAnEntryShowsNoProgramAndAnUnwiredOneNothing)
{
    // This label was passed to AsignarEventosMouseDown but has neither an entry nor keys, so the
    // box opens with the placeholder text.
    const ShownBox withoutEntry = pressOn(unwired);
    ASSERT_TRUE(withoutEntry.shown);
    EXPECT_EQ(withoutEntry.text, QStringLiteral("Programa relacionado: (sin ruta)"));
    EXPECT_TRUE(withoutEntry.keys.isEmpty());
    // Never handed to the component, so a press has no handler that would open a box.
    TLabel stranger(QStringLiteral("Sin información"));
    EXPECT_FALSE(pressOn(stranger).shown);
}
