// The movement edit area against its design: every control's class,
// position, size and field; labels and their focus controls; the tab
// order walk; the values the radio groups store; the pickers' settings.

#include "screen/EditArea.h"

#include "framework/kit/TDBEdit.h"
#include "framework/kit/TDBRadioGroup.h"
#include "framework/kit/TLabel.h"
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

struct ControlCase {
    const char* name;
    const char* className;
    QRect geometry;
    const char* field;   // null: not data-aware
};

const ControlCase kControls[] = {
    {"DBEnro_cont", "TDBEdit", {8, 14, 60, 22}, "nro_cont"},
    {"DBEcod_empl", "TDBEdit", {88, 14, 94, 22}, "cod_empl"},
    {"DBEDtfNomEmpl", "TDBEdit", {183, 14, 240, 22}, "DtfNomEmpl"},
    {"DBEDtfApeEmpl", "TDBEdit", {425, 14, 240, 22}, "DtfApeEmpl"},
    {"ZNotas1", "TZNotas", {66, 11, 24, 24}, nullptr},
    {"ZPFldEmpleado", "TZPField", {666, 11, 24, 24}, nullptr},
    {"DBEdtCOD_CONC", "TDBEdit", {8, 50, 64, 22}, "COD_CONC"},
    {"DBEdtDtfNmbConc", "TDBEdit", {74, 50, 368, 22}, "DtfNmbConc"},
    {"ZPFldCOD_CONC", "TZPField", {441, 49, 24, 24}, nullptr},
    {"DBEdtFEC_PROC", "TDBEdit", {489, 50, 70, 22}, "FEC_PROC"},
    {"ZsFecha1", "TZsFecha", {561, 49, 24, 24}, "FEC_PROC"},
    {"DBEdtVAL_TRAN", "TDBEdit", {598, 50, 113, 22}, "VAL_TRAN"},
    {"DBEdtCUE_CODI", "TDBEdit", {8, 94, 100, 22}, "CUE_CODI"},
    {"DBEdtDtfNmbCuent", "TDBEdit", {108, 94, 452, 22}, "DtfNmbCuent"},
    {"ZPFldCUE_CODI", "TZPField", {561, 93, 24, 24}, nullptr},
    {"DBEdtVAL_BASE", "TDBEdit", {598, 91, 113, 22}, "VAL_BASE"},
    {"DBEdtCOD_CCOS", "TDBEdit", {8, 134, 100, 22}, "COD_CCOS"},
    {"DBEdtDtfNmbCCos", "TDBEdit", {108, 134, 452, 22}, "DtfNmbCCos"},
    {"ZPFldARB_CCEC", "TZPField", {562, 133, 24, 24}, nullptr},
    {"DBRGEST_MOVI", "TDBRadioGroup", {598, 115, 114, 57}, "EST_MOVI"},
    {"DBEdtARB_SUCU", "TDBEdit", {8, 174, 64, 22}, "ARB_SUCU"},
    {"DBEdtARB_CSUC", "TDBEdit", {80, 174, 94, 22}, "ARB_CSUC"},
    {"DBEdtDtfNmbSucur", "TDBEdit", {174, 174, 386, 22}, "DtfNmbSucur"},
    {"ZPFldARB_CSUC", "TZPField", {561, 173, 24, 24}, nullptr},
    {"DBRGNAT_TRAN", "TDBRadioGroup", {598, 182, 114, 57}, "NAT_TRAN"},
    {"DBEdtARB_PROY", "TDBEdit", {8, 214, 64, 22}, "ARB_PROY"},
    {"DBEdtARB_CPRO", "TDBEdit", {80, 214, 94, 22}, "ARB_CPRO"},
    {"DBEdtDtfNmbProye", "TDBEdit", {174, 214, 386, 22}, "DtfNmbProye"},
    {"ZPFldARB_CPRO", "TZPField", {561, 213, 24, 24}, nullptr},
    {"DBEdtARB_AREA", "TDBEdit", {8, 254, 64, 22}, "ARB_AREA"},
    {"DBEdtARB_CARE", "TDBEdit", {80, 254, 94, 22}, "ARB_CARE"},
    {"DBEdtDtfNmbArea", "TDBEdit", {174, 254, 386, 22}, "DtfNmbArea"},
    {"ZPFldARB_CARE", "TZPField", {561, 253, 24, 24}, nullptr},
    {"DBRGTIP_APLI", "TDBRadioGroup", {598, 243, 114, 110}, "TIP_APLI"},
    {"DBEdtCOD_TERC", "TDBEdit", {8, 294, 94, 22}, "COD_TERC"},
    {"DBEdtDtfNmbTerce", "TDBEdit", {102, 294, 248, 22}, "DtfNmbTerce"},
    {"ZPFldCOD_TERC", "TZPField", {351, 293, 24, 24}, nullptr},
    {"DBEdtMOV_REFE", "TDBEdit", {391, 294, 94, 22}, "MOV_REFE"},
    {"DBEdtMOV_DESC", "TDBEdit", {8, 331, 310, 22}, "MOV_DESC"},
    {"DBEdtTER_CODA", "TDBEdit", {342, 331, 244, 22}, "TER_CODA"},
};

struct LabelCase {
    const char* name;
    const char16_t* caption;
    QPoint at;
    const char* focusControl;
};

const LabelCase kLabels[] = {
    {"Label4", u"Nro. Contrato", {8, 0}, "DBEnro_cont"},
    {"Label5", u"Identificación", {90, 0}, "DBEcod_empl"},
    {"Label43", u"Nombres", {186, 0}, "DBEDtfNomEmpl"},
    {"Label8", u"Apellidos", {427, 0}, "DBEDtfApeEmpl"},
    {"Lblcod_conc", u"Concepto", {8, 36}, "DBEdtCOD_CONC"},
    {"Label1", u"Fecha", {487, 36}, "DBEdtFEC_PROC"},
    {"Label17", u"Valor", {598, 36}, "DBEdtVAL_TRAN"},
    {"Lblcod_cuen", u"Cuenta Contable", {8, 79}, "DBEdtCUE_CODI"},
    {"Label2", u"Valor Base", {598, 76}, "DBEdtVAL_BASE"},
    {"Lblcod_ccos", u"Centro de Costo", {8, 120}, "DBEdtCOD_CCOS"},
    {"Label6", u"Consecutivo", {8, 160}, "DBEdtARB_SUCU"},
    {"Label7", u"Sucursal", {80, 160}, "DBEdtARB_CSUC"},
    {"Label10", u"Consecutivo", {8, 200}, "DBEdtARB_PROY"},
    {"Label11", u"Proyecto", {80, 200}, "DBEdtARB_CPRO"},
    {"Label12", u"Consecutivo", {8, 240}, "DBEdtARB_AREA"},
    {"Label13", u"Area", {80, 240}, "DBEdtARB_CARE"},
    {"Lblcod_terc", u"Tercero", {8, 280}, "DBEdtCOD_TERC"},
    {"Label24", u"Referencia", {392, 280}, "DBEdtMOV_REFE"},
    {"Label23", u"Descripción", {9, 317}, "DBEdtMOV_DESC"},
    {"Label3", u"Relacionado", {343, 317}, "DBEdtTER_CODA"},
};

class EditAreaTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1}, {QStringLiteral("TIP_APLI"), FieldType::FixedChar, 1},
             {QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}},
            {{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("D")}}};
        movements.AddFields({{QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1},
                             {QStringLiteral("TIP_APLI"), FieldType::FixedChar, 1},
                             {QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}});
        movements.Open();
        source.SetDataSet(&movements);
        area.setFont(screenFont(1));
        area.resize(746, 400);
        buildEditArea(area, {&source, &movements}, 1);
    }

    template <class T>
    T* control(const char* name)
    {
        return area.findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }

    QString focusedName() const
    {
        for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
            if (widget->parentWidget() == &area)
                return widget->objectName();
        return {};
    }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet movements{server};
    dataset::DataSource source;
    QWidget area;
};

struct Binding {
    QString field;
    dataset::DataSource* source = nullptr;
};

Binding bindingOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<TDBEdit*>(widget))
        return {edit->DataField(), edit->DataSource()};
    if (auto* group = qobject_cast<TDBRadioGroup*>(widget))
        return {group->DataField(), group->DataSource()};
    if (auto* date = qobject_cast<TZsFecha*>(widget))
        return {date->DatField(), date->DataSource()};
    return {};
}

TEST_F(EditAreaTest, EveryControlHasItsClassPlaceSizeAndField)
{
    for (const ControlCase& expected : kControls) {
        QWidget* widget = control<QWidget>(expected.name);
        ASSERT_TRUE(widget) << expected.name;
        EXPECT_STREQ(widget->metaObject()->className(), expected.className) << expected.name;
        EXPECT_EQ(widget->geometry(), expected.geometry) << expected.name;
        const Binding binding = bindingOf(widget);
        EXPECT_EQ(binding.field, expected.field ? QLatin1String(expected.field) : QString()) << expected.name;
        EXPECT_EQ(binding.source, expected.field ? &source : nullptr) << expected.name;
    }
}

TEST_F(EditAreaTest, LabelsShowTheirCaptionWholeAndNameTheirEdit)
{
    for (const LabelCase& expected : kLabels) {
        auto* label = control<TLabel>(expected.name);
        ASSERT_TRUE(label) << expected.name;
        EXPECT_EQ(label->text(), QString::fromUtf16(expected.caption));
        EXPECT_EQ(label->pos(), expected.at) << expected.name;
        EXPECT_EQ(label->height(), 14) << expected.name;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << expected.name;
        ASSERT_TRUE(label->FocusControl()) << expected.name;
        EXPECT_EQ(label->FocusControl()->objectName(), QLatin1String(expected.focusControl));
    }
}

TEST_F(EditAreaTest, ReadOnlyEditsAndTheirColours)
{
    const QColor base = control<TDBEdit>("DBEcod_empl")->palette().color(QPalette::Base);
    EXPECT_TRUE(control<TDBEdit>("DBEnro_cont")->ReadOnly());
    EXPECT_EQ(control<TDBEdit>("DBEnro_cont")->palette().color(QPalette::Base), base);
    for (const char* name : {"DBEdtARB_SUCU", "DBEdtARB_PROY", "DBEdtARB_AREA"}) {
        EXPECT_TRUE(control<TDBEdit>(name)->ReadOnly()) << name;
        EXPECT_EQ(control<TDBEdit>(name)->palette().color(QPalette::Base), QColor(0xE9E9E9)) << name;
    }
    for (const char* name : {"DBEdtDtfNmbConc", "DBEdtDtfNmbCuent", "DBEdtDtfNmbCCos", "DBEdtDtfNmbSucur",
                             "DBEdtDtfNmbProye", "DBEdtDtfNmbArea", "DBEdtDtfNmbTerce", "DBEcod_empl"})
        EXPECT_FALSE(control<TDBEdit>(name)->ReadOnly()) << name;
}

TEST_F(EditAreaTest, TabFromTheContractVisitsTheDesignOrder)
{
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    control<TDBEdit>("DBEnro_cont")->setFocus(Qt::TabFocusReason);
    const QStringList expected{
        "DBEcod_empl", "DBEDtfNomEmpl", "DBEDtfApeEmpl", "DBEdtCOD_CONC", "DBEdtFEC_PROC", "DBEdtVAL_TRAN",
        "DBEdtCUE_CODI", "DBEdtVAL_BASE", "DBEdtCOD_CCOS", "DBEdtARB_CSUC", "DBEdtARB_CPRO", "DBEdtARB_CARE",
        "DBEdtCOD_TERC", "DBEdtMOV_REFE", "DBEdtMOV_DESC", "DBEdtTER_CODA", "DBRGEST_MOVI", "DBRGNAT_TRAN",
        "DBRGTIP_APLI", "DBEnro_cont"};
    QStringList visited;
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
    const RadioCase cases[] = {
        {"DBRGTIP_APLI", u"Otros", "TIP_APLI", "O"},
        {"DBRGTIP_APLI", u"Parafiscales", "TIP_APLI", "A"},
        {"DBRGTIP_APLI", u"Seguridad Social", "TIP_APLI", "S"},
        {"DBRGEST_MOVI", u"Imputado", "EST_MOVI", "S"},
        {"DBRGNAT_TRAN", u"Crédito", "NAT_TRAN", "C"},
    };
    for (const RadioCase& item : cases) {
        QRadioButton* chosen = nullptr;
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

struct PickerCase {
    const char* name;
    QStringList variables;
    QStringList destinations;
    const char* title;
    QStringList titles;
    int tag;
};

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
        ASSERT_TRUE(picker) << expected.name;
        EXPECT_EQ(picker->Variables, expected.variables) << expected.name;
        EXPECT_EQ(picker->Destino, expected.destinations) << expected.name;
        EXPECT_EQ(picker->Titulo, QString::fromUtf8(expected.title)) << expected.name;
        EXPECT_EQ(picker->Titulos, expected.titles) << expected.name;
        EXPECT_EQ(picker->Tag, expected.tag) << expected.name;
        EXPECT_EQ(picker->DataSet, &movements) << expected.name;
        EXPECT_EQ(picker->RemoteServer, nullptr) << expected.name << ": the kit supplies it";
        EXPECT_EQ(picker->DataBaseName, QStringLiteral("DBZelvar")) << expected.name;
        EXPECT_TRUE(picker->SQL.isEmpty()) << expected.name;
        EXPECT_TRUE(picker->autoRaise()) << expected.name;
        EXPECT_EQ(picker->toolTip(), QStringLiteral("Lupa")) << expected.name;
    }
    EXPECT_EQ(control<TZsFecha>("ZsFecha1")->toolTip(), QStringLiteral("Fecha"));
}

TEST_F(EditAreaTest, NotesButtonFilesNotesPerEmployeeOfTheMovement)
{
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
    QWidget large;
    large.setFont(screenFont(1.5));
    buildEditArea(large, {&source, &movements}, 1.5);
    const struct { const char* name; QRect geometry; } cases[] = {
        {"DBEdtCUE_CODI", {12, 141, 150, 33}},
        {"ZPFldCUE_CODI", {842, 140, 36, 36}},
        {"DBRGTIP_APLI", {897, 365, 171, 165}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(large.findChild<QWidget*>(QLatin1String(item.name))->geometry(), item.geometry) << item.name;
    EXPECT_EQ(large.findChild<QWidget*>(QStringLiteral("Lblcod_cuen"))->geometry().topLeft(), QPoint(12, 119));
}

} // namespace
