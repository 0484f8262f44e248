// The movement edit area on a small dataset: the read-only edits, the tab
// order walk, the values the radio groups store, the pickers' and the notes
// button's settings, the layout at another scale.

#include "screen/EditArea.h"

#include "framework/kit/TDBEdit.h"
#include "framework/kit/TDBRadioGroup.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZsFecha.h"
#include "platform/dataset/Field.h"
#include "screen/ScreenScale.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// The area is built over a real dataset fed from memory, so the tests can look at the controls'
// settings and at what a click stores, without a database.
class EditAreaTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The provider answers one row, N, N and D. The radio tests start from these values.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1}, {QStringLiteral("TIP_APLI"), FieldType::FixedChar, 1},
             {QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}},
            {{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("D")}}};
        // The fields are declared with the same names, types and sizes as the provider's columns,
        // and before Open, which fills them. Only the radio groups' three fields exist; the tests
        // of the other controls look at settings, focus and geometry.
        movements.AddFields({{QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1},
                             {QStringLiteral("TIP_APLI"), FieldType::FixedChar, 1},
                             {QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}});
        movements.Open();
        source.SetDataSet(&movements);
        // The font and the scale passed to buildEditArea go together: both are 1 here and both 1.5
        // in the test of the other scale.
        area.setFont(screenFont(1));
        area.resize(746, 400);
        buildEditArea(area, {&source, &movements}, 1);
    }

    // Only direct children are searched, and the type must match as well as the name. Otherwise
    // the answer is null, which is why some tests assert the pointer before using it.
    template <class T>
    T* control(const char* name)
    {
        return area.findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }

    QString focusedName() const
    {
        // The focus may sit on a widget inside a control, such as a radio button in its group.
        // Climbing to the direct child of the area gives the group's name, so a group counts as
        // one stop.
        for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
            if (widget->parentWidget() == &area)
                return widget->objectName();
        // Empty when nothing has the focus or when the focus is outside the area.
        return {};
    }

    // The order of these members matters. The dataset holds a reference to the server, so the
    // server comes first. Members are destroyed in reverse, so the area and its controls go before
    // the source and the dataset they are bound to.
    testing_support::MemoryServer server;
    testing_support::MemoryDataSet movements{server};
    dataset::DataSource source;
    QWidget area;
};

TEST_F(EditAreaTest, ReadOnlyEditsAndTheirColours)
{
    // An ordinary edit gives the colour to compare with, so the test does not depend on the
    // desktop's palette.
    const QColor base = control<TDBEdit>("DBEcod_empl")->palette().color(QPalette::Base);
    EXPECT_TRUE(control<TDBEdit>("DBEnro_cont")->ReadOnly());
    EXPECT_NE(control<TDBEdit>("DBEnro_cont")->palette().color(QPalette::Base), base) << "it looks read-only";
    EXPECT_EQ(control<TDBEdit>("DBEnro_cont")->palette().color(QPalette::Base),
              control<TDBEdit>("DBEnro_cont")->palette().color(QPalette::Window));
    // ClickFocus has no Tab part: a click can still put the cursor there, to copy the number for
    // example, while the Tab order leaves it out.
    EXPECT_EQ(control<TDBEdit>("DBEnro_cont")->focusPolicy(), Qt::ClickFocus) << "Tab passes over it";
    // These three have a fixed grey of their own, unlike the contract, whose background follows
    // the palette's window colour.
    for (const char* name : {"DBEdtARB_SUCU", "DBEdtARB_PROY", "DBEdtARB_AREA"}) {
        EXPECT_TRUE(control<TDBEdit>(name)->ReadOnly()) << name;
        EXPECT_EQ(control<TDBEdit>(name)->palette().color(QPalette::Base), QColor(0xE9E9E9)) << name;
    }
    // ReadOnly() is the control's own setting. The name edits leave it off, so they keep the
    // ordinary look.
    for (const char* name : {"DBEdtDtfNmbConc", "DBEdtDtfNmbCuent", "DBEdtDtfNmbCCos", "DBEdtDtfNmbSucur",
                             "DBEdtDtfNmbProye", "DBEdtDtfNmbArea", "DBEdtDtfNmbTerce", "DBEcod_empl"})
        EXPECT_FALSE(control<TDBEdit>(name)->ReadOnly()) << name;
}

// The walk starts on the contract, which Tab itself does not reach, and must come round to the
// identification without stopping on the contract.
TEST_F(EditAreaTest, TabFromTheContractVisitsTheDesignOrder)
{
    area.show();
    area.activateWindow();
    // Without an active window there is no focus widget, and the key clicks below would have no
    // receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    control<TDBEdit>("DBEnro_cont")->setFocus(Qt::TabFocusReason);
    // The list has twenty entries: nineteen stops, then the first again, which shows that the
    // order closes on itself.
    const QStringList expected{
        "DBEcod_empl", "DBEDtfNomEmpl", "DBEDtfApeEmpl", "DBEdtCOD_CONC", "DBEdtFEC_PROC", "DBEdtVAL_TRAN",
        "DBEdtCUE_CODI", "DBEdtVAL_BASE", "DBEdtCOD_CCOS", "DBEdtARB_CSUC", "DBEdtARB_CPRO", "DBEdtARB_CARE",
        "DBEdtCOD_TERC", "DBEdtMOV_REFE", "DBEdtMOV_DESC", "DBEdtTER_CODA", "DBRGEST_MOVI", "DBRGNAT_TRAN",
        "DBRGTIP_APLI", "DBEcod_empl"};
    QStringList visited;
    // One Tab is pressed per expected entry and the whole path is compared at the end, so a
    // failure shows where the order departs.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedName();
    }
    EXPECT_EQ(visited, expected);
}

struct RadioCase {
    const char* group;
    const char16_t* item;
    const char* field;
    const char* stored;
};

TEST_F(EditAreaTest, RadioGroupsStoreTheirItemsValues)
{
    // Each click must change its field: TIP_APLI goes from N to O, A and S, EST_MOVI from N to S
    // and NAT_TRAN from D to C. A group that stored nothing would therefore fail.
    const RadioCase cases[] = {
        {"DBRGTIP_APLI", u"Otros", "TIP_APLI", "O"},
        {"DBRGTIP_APLI", u"Parafiscales", "TIP_APLI", "A"},
        {"DBRGTIP_APLI", u"Seguridad Social", "TIP_APLI", "S"},
        {"DBRGEST_MOVI", u"Imputado", "EST_MOVI", "S"},
        {"DBRGNAT_TRAN", u"Crédito", "NAT_TRAN", "C"},
    };
    for (const RadioCase& item : cases) {
        QRadioButton* chosen = nullptr;
        // The button is found by the text the clerk reads, so the case ties the caption to the
        // stored code.
        for (QRadioButton* button : control<TDBRadioGroup>(item.group)->findChildren<QRadioButton*>())
            if (button->text() == QString::fromUtf16(item.item))
                chosen = button;
        ASSERT_TRUE(chosen) << item.group;
        chosen->click();
        EXPECT_EQ(movements.FieldByName(QLatin1String(item.field)).AsString(), QLatin1String(item.stored));
    }
}

TEST_F(EditAreaTest, RadioGroupsCarryTheirCaptionsAndItems)
{
    // The blanks around the captions are part of them, and the order of the items is compared too.
    const struct { const char* name; const char16_t* caption; QStringList items; } groups[] = {
        {"DBRGEST_MOVI", u"  Estado  ", {"Pendiente", "Imputado"}},
        {"DBRGNAT_TRAN", u"  Naturaleza  ", {"Débito", "Crédito"}},
        {"DBRGTIP_APLI", u"  Tipo  ", {"Nómina", "Parafiscales", "Provisiones", "Seguridad Social", "Otros"}},
    };
    for (const auto& group : groups) {
        EXPECT_EQ(control<TDBRadioGroup>(group.name)->title(), QString::fromUtf16(group.caption));
        EXPECT_EQ(control<TDBRadioGroup>(group.name)->Items(), group.items);
    }
}

// The variables and the destinations are compared as separate lists. They need not be equally
// long: ZPFldARB_CCEC has a destination and no variable.
struct PickerCase {
    const char* name;
    QStringList variables;
    QStringList destinations;
    const char* title;
    QStringList titles;
    int tag;
};

// The texts are compared exactly, including the blank before each title and the case of the names:
// cod_conc is a variable where COD_CONC is a destination.
TEST_F(EditAreaTest, PickersCarryTheirDesignSettings)
{
    const PickerCase cases[] = {
        {"ZPFldEmpleado", {"nro_cont", "cod_empl"}, {"nro_cont", "cod_empl"}, " Lista de Valores",
         {"Nro.cont", "Identificación", "Apellido", "Nombre"}, 1},
        {"ZPFldCOD_CONC", {"cod_conc"}, {"COD_CONC"}, " Lista de Conceptos", {"Código", "Nombre"}, 0},
        {"ZPFldCUE_CODI", {"cod_cuen"}, {"CUE_CODI"}, " Lista de Cuentas Contables", {"Código", "Nombre"}, 0},
        {"ZPFldARB_CCEC", {}, {"COD_CCOS"}, " Lista de Centros de Costo", {"Código", "Nombre"}, 0},
        {"ZPFldARB_CSUC", {"ARB_CONT", "ARB_CODI"}, {"ARB_SUCU", "ARB_CSUC"}, " Lista de Sucursales",
         {"Consecutivo", "Código", "Nombre"}, 0},
        {"ZPFldARB_CPRO", {"ARB_CONT", "ARB_CODI"}, {"ARB_PROY", "ARB_CPRO"}, " Lista de Proyectos",
         {"Consecutivo", "Código", "Nombre"}, 0},
        {"ZPFldARB_CARE", {"ARB_CONT", "ARB_CODI"}, {"ARB_AREA", "ARB_CARE"}, " Lista de Areas",
         {"Consecutivo", "Código", "Nombre"}, 0},
        {"ZPFldCOD_TERC", {"cod_terc"}, {"COD_TERC"}, " Lista de Terceros", {"Código", "Nombres", "Apellidos"}, 0},
    };
    for (const PickerCase& expected : cases) {
        auto* picker = control<TZPField>(expected.name);
        // The pointer is asserted first, so a misnamed picker ends the test with its name instead
        // of a crash.
        ASSERT_TRUE(picker) << expected.name;
        EXPECT_EQ(picker->Variables, expected.variables) << expected.name;
        EXPECT_EQ(picker->Destino, expected.destinations) << expected.name;
        EXPECT_EQ(picker->Titulo, QString::fromUtf8(expected.title)) << expected.name;
        EXPECT_EQ(picker->Titulos, expected.titles) << expected.name;
        // Only the employee's picker has a Tag other than 0.
        EXPECT_EQ(picker->Tag, expected.tag) << expected.name;
        EXPECT_EQ(picker->DataSet, &movements) << expected.name;
        EXPECT_EQ(picker->RemoteServer, nullptr) << expected.name << ": the kit supplies it";
        EXPECT_EQ(picker->DataBaseName, QStringLiteral("DBZelvar")) << expected.name;
        // The query stays empty until the picker is used; the screen's own test reads it after a
        // click.
        EXPECT_TRUE(picker->SQL.isEmpty()) << expected.name;
        EXPECT_TRUE(picker->autoRaise()) << expected.name;
        EXPECT_EQ(picker->toolTip(), QStringLiteral("Lupa")) << expected.name;
    }
    EXPECT_EQ(control<TZsFecha>("ZsFecha1")->toolTip(), QStringLiteral("Fecha"));
}

TEST_F(EditAreaTest, NotesButtonFilesNotesPerEmployeeOfTheMovement)
{
    // The form's name, its title and the field are compared as exact texts. The same title and
    // form name are expected of the screen's other notes component.
    auto* notes = control<TZNotas>("ZNotas1");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->toolTip(), QStringLiteral("Notas Zelvar"));
    EXPECT_TRUE(notes->autoRaise());
    EXPECT_EQ(notes->DataSet, &movements);
    EXPECT_EQ(notes->TituloForma, QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"));
    EXPECT_EQ(notes->Forma, QStringLiteral("FrmNmDmovs"));
    EXPECT_EQ(notes->Campo, QStringLiteral("COD_EMPL"));
}

TEST_F(EditAreaTest, AnotherScaleGrowsTheLayoutAsAWhole)
{
    // A second parent keeps these controls apart from the fixture's, which have the same names.
    // Both areas share the source and the dataset.
    QWidget large;
    large.setFont(screenFont(1.5));
    buildEditArea(large, {&source, &movements}, 1.5);
    // The numbers fit a layout multiplied by 1.5 with halves rounded up: an edit at 8, 94 of 100
    // by 22 becomes 12, 141 of 150 by 33, and a picker at 561, 93 lands on 841.5, 139.5 and so on
    // 842, 140.
    const struct { const char* name; QRect geometry; } cases[] = {
        {"DBEdtCUE_CODI", {12, 141, 150, 33}},
        {"ZPFldCUE_CODI", {842, 140, 36, 36}},
        {"DBRGTIP_APLI", {897, 365, 171, 165}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(large.findChild<QWidget*>(QLatin1String(item.name))->geometry(), item.geometry) << item.name;
    // Only the label's corner is compared, not its size.
    EXPECT_EQ(large.findChild<QWidget*>(QStringLiteral("Lblcod_cuen"))->geometry().topLeft(), QPoint(12, 119));
}

} // namespace

// F4 and Alt+Down in a code edit open its list, as in a combo box; in any
// other edit they open nothing.
TEST_F(EditAreaTest, TheListKeysOfACodeEditPressItsPicker)
{
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // The description has no list, so its null picker means that neither key may press anything.
    const struct {
        const char* edit;
        const char* picker;
    } pairs[] = {
        {"DBEcod_empl", "ZPFldEmpleado"}, {"DBEdtCOD_CONC", "ZPFldCOD_CONC"}, {"DBEdtCUE_CODI", "ZPFldCUE_CODI"},
        {"DBEdtCOD_CCOS", "ZPFldARB_CCEC"}, {"DBEdtARB_CSUC", "ZPFldARB_CSUC"}, {"DBEdtARB_CPRO", "ZPFldARB_CPRO"},
        {"DBEdtARB_CARE", "ZPFldARB_CARE"}, {"DBEdtCOD_TERC", "ZPFldCOD_TERC"}, {"DBEdtMOV_DESC", nullptr},
    };
    QHash<QString, int> pressed;
    // The clicks of all pickers are counted, not just the expected one's, so that a key pressing a
    // second picker is noticed.
    for (TZPField* picker : area.findChildren<TZPField*>())
        QObject::connect(picker, &QAbstractButton::clicked, picker, [&pressed, picker] { ++pressed[picker->objectName()]; });
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.edit);
        // The counts start anew for each edit, or the earlier presses would add up.
        pressed.clear();
        control<TDBEdit>(pair.edit)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        // The two keys make two presses. Comparing the whole table also demands that no other
        // picker has an entry.
        if (pair.picker)
            EXPECT_EQ(pressed, (QHash<QString, int>{{QString::fromLatin1(pair.picker), 2}}));
        else
            EXPECT_TRUE(pressed.isEmpty());
    }
}
