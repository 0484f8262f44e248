// The edit area as tables: one row per data edit with the label above it,
// one per radio group, one per picker. Positions are design pixels at 96
// dots per inch; heights are the design's 22 for edits and 14 for labels.

#include "screen/EditArea.h"

#include "framework/kit/ListKeys.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TDBRadioGroup.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZsFecha.h"
#include "screen/GridColumns.h"
#include "screen/ScreenScale.h"

#include <QHash>
#include <QLayout>
#include <QMap>
#include <QPalette>

namespace {

constexpr int kEditHeight = 22;
constexpr int kLabelHeight = 14;
// Two pixels taller than an edit, so a button placed one pixel above its edit frames it evenly: at
// top 49 it runs to 73, around an edit running from 50 to 72.
constexpr int kButtonSize = 24;
// The classic edit starts its text two pixels closer to the frame; the
// design's narrow edits (contract, date) need those pixels.
constexpr int kClassicTextMargin = -2;

// Bit flags, combined with | in the table and tested with & in Builder::edit; ReadOnly | Grey |
// NoTabStop is 7. A new trait needs the next free bit, 8.
enum Trait { Plain = 0, ReadOnly = 1, Grey = 2, NoTabStop = 4 };

struct Position {
    int left, top;
};

// Rows are filled by position, so a member moved or added here must be moved or added in kEdits as
// well. The caption and labelAt are read when label is not null.
struct EditRow {
    const char* label;          // null: no label over the edit
    const char16_t* caption;
    Position labelAt;
    const char* edit;
    const char* field;
    Position editAt;
    int width;
    // Key of the tab chain, shared with the radio groups: edits use 0 to 26 and groups 27 to 29.
    // With a number used twice, the later control would replace the earlier one in the map and
    // drop it from the chain.
    int tabOrder;
    int traits;
};

// Rows without a label continue the line of the code edit before them: DBEdtCUE_CODI starts at 8
// and is 100 wide, so DBEdtDtfNmbCuent starts at 108 and ends at 560, just before the picker at
// 561. Pickers and the date button find their edits by these names, so renaming one means changing
// kPickers or kDateEdit too.
constexpr EditRow kEdits[] = {
    {"Label4", u"Nro. Contrato", {8, 0}, "DBEnro_cont", "nro_cont", {8, 14}, 60, 0, ReadOnly},
    {"Label5", u"Identificación", {90, 0}, "DBEcod_empl", "cod_empl", {88, 14}, 94, 1, Plain},
    {"Label43", u"Nombres", {186, 0}, "DBEDtfNomEmpl", "DtfNomEmpl", {183, 14}, 240, 2, Plain},
    {"Label8", u"Apellidos", {427, 0}, "DBEDtfApeEmpl", "DtfApeEmpl", {425, 14}, 240, 3, Plain},
    {"Lblcod_conc", u"Concepto", {8, 36}, "DBEdtCOD_CONC", "COD_CONC", {8, 50}, 64, 4, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbConc", "DtfNmbConc", {74, 50}, 368, 5, NoTabStop},
    {"Label1", u"Fecha", {487, 36}, "DBEdtFEC_PROC", "FEC_PROC", {489, 50}, 70, 6, Plain},
    {"Label17", u"Valor", {598, 36}, "DBEdtVAL_TRAN", "VAL_TRAN", {598, 50}, 113, 7, Plain},
    {"Lblcod_cuen", u"Cuenta Contable", {8, 79}, "DBEdtCUE_CODI", "CUE_CODI", {8, 94}, 100, 8, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbCuent", "DtfNmbCuent", {108, 94}, 452, 9, NoTabStop},
    {"Label2", u"Valor Base", {598, 76}, "DBEdtVAL_BASE", "VAL_BASE", {598, 91}, 113, 10, Plain},
    {"Lblcod_ccos", u"Centro de Costo", {8, 120}, "DBEdtCOD_CCOS", "COD_CCOS", {8, 134}, 100, 11, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbCCos", "DtfNmbCCos", {108, 134}, 452, 12, NoTabStop},
    {"Label6", u"Consecutivo", {8, 160}, "DBEdtARB_SUCU", "ARB_SUCU", {8, 174}, 64, 13, ReadOnly | Grey | NoTabStop},
    {"Label7", u"Sucursal", {80, 160}, "DBEdtARB_CSUC", "ARB_CSUC", {80, 174}, 94, 14, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbSucur", "DtfNmbSucur", {174, 174}, 386, 15, NoTabStop},
    {"Label10", u"Consecutivo", {8, 200}, "DBEdtARB_PROY", "ARB_PROY", {8, 214}, 64, 16, ReadOnly | Grey | NoTabStop},
    {"Label11", u"Proyecto", {80, 200}, "DBEdtARB_CPRO", "ARB_CPRO", {80, 214}, 94, 17, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbProye", "DtfNmbProye", {174, 214}, 386, 18, NoTabStop},
    {"Label12", u"Consecutivo", {8, 240}, "DBEdtARB_AREA", "ARB_AREA", {8, 254}, 64, 19, ReadOnly | Grey | NoTabStop},
    {"Label13", u"Area", {80, 240}, "DBEdtARB_CARE", "ARB_CARE", {80, 254}, 94, 20, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbArea", "DtfNmbArea", {174, 254}, 386, 21, NoTabStop},
    {"Lblcod_terc", u"Tercero", {8, 280}, "DBEdtCOD_TERC", "COD_TERC", {8, 294}, 94, 22, Plain},
    {nullptr, nullptr, {}, "DBEdtDtfNmbTerce", "DtfNmbTerce", {102, 294}, 248, 23, NoTabStop},
    {"Label24", u"Referencia", {392, 280}, "DBEdtMOV_REFE", "MOV_REFE", {391, 294}, 94, 24, Plain},
    {"Label23", u"Descripción", {9, 317}, "DBEdtMOV_DESC", "MOV_DESC", {8, 331}, 310, 25, Plain},
    {"Label3", u"Relacionado", {343, 317}, "DBEdtTER_CODA", "TER_CODA", {342, 331}, 244, 26, Plain},
};

// The items and values are parallel lists and must keep the same length and order: for EST_MOVI,
// Pendiente stands first beside N and Imputado second beside S.
struct RadioGroupRow {
    const char* name;
    const char* field;
    const char16_t* caption;
    Position at;
    int width, height;
    int tabOrder;
    QList<const char16_t*> items;
    QList<const char16_t*> values;
};

const RadioGroupRow kRadioGroups[] = {
    {"DBRGEST_MOVI", "EST_MOVI", u"  Estado  ", {598, 115}, 114, 57, 27, {u"Pendiente", u"Imputado"}, {u"N", u"S"}},
    {"DBRGNAT_TRAN", "NAT_TRAN", u"  Naturaleza  ", {598, 182}, 114, 57, 28, {u"Débito", u"Crédito"}, {u"D", u"C"}},
    {"DBRGTIP_APLI", "TIP_APLI", u"  Tipo  ", {598, 243}, 114, 110, 29,
     {u"Nómina", u"Parafiscales", u"Provisiones", u"Seguridad Social", u"Otros"}, {u"N", u"A", u"P", u"S", u"O"}},
};

struct PickerRow {
    const char* name;
    const char* edit;           // the code edit whose list keys open it
    Position at;
    QList<const char16_t*> variables;
    QList<const char16_t*> destinations;
    const char16_t* title;
    QList<const char16_t*> titles;
    int tag;
};

const PickerRow kPickers[] = {
    {"ZPFldEmpleado", "DBEcod_empl", {666, 11}, {u"nro_cont", u"cod_empl"}, {u"nro_cont", u"cod_empl"}, u" Lista de Valores",
     {u"Nro.cont", u"Identificación", u"Apellido", u"Nombre"}, 1},
    {"ZPFldCOD_CONC", "DBEdtCOD_CONC", {441, 49}, {u"cod_conc"}, {u"COD_CONC"}, u" Lista de Conceptos", {u"Código", u"Nombre"}, 0},
    {"ZPFldCUE_CODI", "DBEdtCUE_CODI", {561, 93}, {u"cod_cuen"}, {u"CUE_CODI"}, u" Lista de Cuentas Contables", {u"Código", u"Nombre"}, 0},
    {"ZPFldARB_CCEC", "DBEdtCOD_CCOS", {562, 133}, {}, {u"COD_CCOS"}, u" Lista de Centros de Costo", {u"Código", u"Nombre"}, 0},
    {"ZPFldARB_CSUC", "DBEdtARB_CSUC", {561, 173}, {u"ARB_CONT", u"ARB_CODI"}, {u"ARB_SUCU", u"ARB_CSUC"}, u" Lista de Sucursales",
     {u"Consecutivo", u"Código", u"Nombre"}, 0},
    {"ZPFldARB_CPRO", "DBEdtARB_CPRO", {561, 213}, {u"ARB_CONT", u"ARB_CODI"}, {u"ARB_PROY", u"ARB_CPRO"}, u" Lista de Proyectos",
     {u"Consecutivo", u"Código", u"Nombre"}, 0},
    {"ZPFldARB_CARE", "DBEdtARB_CARE", {561, 253}, {u"ARB_CONT", u"ARB_CODI"}, {u"ARB_AREA", u"ARB_CARE"}, u" Lista de Areas",
     {u"Consecutivo", u"Código", u"Nombre"}, 0},
    {"ZPFldCOD_TERC", "DBEdtCOD_TERC", {351, 293}, {u"cod_terc"}, {u"COD_TERC"}, u" Lista de Terceros", {u"Código", u"Nombres", u"Apellidos"}, 0},
};

constexpr Position kDateButtonAt{561, 49};
constexpr const char* kDateEdit = "DBEdtFEC_PROC";
// Spans 66 to 90, over the last two pixels of DBEnro_cont (ending at 68) and the first two of
// DBEcod_empl (starting at 88); made after the edits, the button is stacked above them.
constexpr Position kNotesButtonAt{66, 11};

// The design's radio groups need the tighter metrics of the classic
// controls: captions on the frame line, items close to their marks.
const char* const kClassicMetrics =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; padding-top: 2px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; }"
    "QRadioButton { spacing: 2px; }"
    "QRadioButton::indicator { width: 12px; height: 12px; }";

QStringList texts(const QList<const char16_t*>& list)
{
    QStringList result;
    for (const char16_t* text : list)
        result << QString::fromUtf16(text);
    return result;
}

// Makes the controls as children of the area, which then owns and deletes them; the two maps hold
// plain pointers for the tab chain. It keeps references to the area and the binding, so it must
// not outlive either; buildEditArea uses one for the length of a call.
class Builder {
public:
    Builder(QWidget& area, const EditAreaBinding& binding, double scale)
        : area_(area), binding_(binding), scale_(scale)
    {
    }

    void edit(const EditRow& row)
    {
        auto* edit = new TDBEdit(&area_);
        edit->setObjectName(QLatin1String(row.edit));
        edit->setGeometry(scaledRect(row.editAt.left, row.editAt.top, row.width, kEditHeight, scale_));
        edit->SetDataSource(binding_.source);
        edit->SetDataField(QLatin1String(row.field));
        edit->SetReadOnly(row.traits & ReadOnly);
        // The margin is in real pixels and is not multiplied by the scale, unlike the geometry
        // above.
        edit->setTextMargins(kClassicTextMargin, 0, kClassicTextMargin, 0);
        if (row.traits & Grey) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, kConsecutiveGrey);
            edit->setPalette(palette);
        }
        // Tab passes over the edit, yet a click still gives it the focus, so its text can be
        // selected. It keeps its number in the chain without becoming a stop.
        if (row.traits & NoTabStop)
            edit->setFocusPolicy(Qt::ClickFocus);
        tabOrder_.insert(row.tabOrder, edit);
        if (row.label)
            label(row, edit);
    }

    void radioGroup(const RadioGroupRow& row)
    {
        auto* group = new TDBRadioGroup(&area_);
        group->setObjectName(QLatin1String(row.name));
        group->setTitle(QString::fromUtf16(row.caption));
        group->setGeometry(scaledRect(row.at.left, row.at.top, row.width, row.height, scale_));
        group->Values = texts(row.values);
        group->SetItems(texts(row.items));
        // Needs the group's layout to exist by now; a change in TDBRadioGroup that creates it
        // later would break this line.
        group->layout()->setContentsMargins(3, 0, 1, 0);
        // A style sheet stops the screen's font from reaching the group's items.
        group->setStyleSheet(QLatin1String(kClassicMetrics));
        // Reaches the children that exist now, at any depth; items made later would not get the
        // font. The area must therefore have its final font before the build.
        for (QWidget* item : group->findChildren<QWidget*>())
            item->setFont(area_.font());
        group->SetDataSource(binding_.source);
        group->SetDataField(QLatin1String(row.field));
        tabOrder_.insert(row.tabOrder, group);
    }

    void picker(const PickerRow& row)
    {
        auto* picker = new TZPField(&area_);
        picker->setObjectName(QLatin1String(row.name));
        place(*picker, row.at);
        picker->Variables = texts(row.variables);
        picker->Destino = texts(row.destinations);
        picker->Titulo = QString::fromUtf16(row.title);
        picker->Titulos = texts(row.titles);
        picker->DataSet = binding_.movements;
        picker->DataBaseName = QStringLiteral("DBZelvar");
        picker->Tag = row.tag;
        // Looks the edit up by name, so it must exist already; this is why buildEditArea makes the
        // edits first.
        openFrom(row.edit, *picker);
    }

    void dateButton()
    {
        auto* date = new TZsFecha(&area_);
        date->setObjectName(QStringLiteral("ZsFecha1"));
        place(*date, kDateButtonAt);
        date->setToolTip(QStringLiteral("Fecha"));
        date->SetDataSource(binding_.source);
        date->SetDatField(QStringLiteral("FEC_PROC"));
        openFrom(kDateEdit, *date);
        // Tab reaches the button right after its edit; Space opens the calendar.
        date->setFocusPolicy(Qt::TabFocus);
        // Filed under the edit and not given a number of its own, so the button falls between
        // DBEdtFEC_PROC (6) and DBEdtVAL_TRAN (7) without renumbering the tables.
        tabFollowers_.insert(findEdit(kDateEdit), date);
    }

    // Notes are filed per employee of the current movement.
    void notesButton()
    {
        auto* notes = new TZNotas(&area_);
        notes->setObjectName(QStringLiteral("ZNotas1"));
        place(*notes, kNotesButtonAt);
        notes->setToolTip(QStringLiteral("Notas Zelvar"));
        notes->setAutoRaise(true);
        notes->DataSet = binding_.movements;
        notes->TituloForma = QStringLiteral("Movimiento Detallado Contable Interfaz Orvan");
        notes->Forma = QStringLiteral("FrmNmDmovs");
        notes->Campo = QStringLiteral("COD_EMPL");
    }

    // Chains the focusable controls in their design order.
    void applyTabOrder() const
    {
        QWidget* previous = nullptr;
        // QMap iterates in ascending key order, so the chain runs from 0 to 29 whatever the order
        // in which the controls were added.
        for (QWidget* control : tabOrder_) {
            // Takes the control, then what follows it, until the hash gives null for one without a
            // follower. At number 6 this links edit 5 to DBEdtFEC_PROC and that edit to the
            // calendar button; the next round links the button to edit 7. Followers must not form
            // a ring, or the loop would not end.
            for (QWidget* next = control; next; next = tabFollowers_.value(next)) {
                if (previous)
                    QWidget::setTabOrder(previous, next);
                previous = next;
            }
        }
    }

private:
    void label(const EditRow& row, TDBEdit* edit)
    {
        auto* label = new TLabel(QString::fromUtf16(row.caption), &area_);
        label->setObjectName(QLatin1String(row.label));
        label->SetFocusControl(edit);
        // Measured in the label's current font, hence already in screen pixels: the width is added
        // after scaling, not scaled with the rest. It is measured once, so a later change of font
        // or caption would need a new geometry.
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        label->setGeometry(scaledRect(row.labelAt.left, row.labelAt.top, 0, kLabelHeight, scale_).adjusted(0, 0, width, 0));
    }

    // The edits are built before their buttons.
    TDBEdit* findEdit(const char* editName) const
    {
        auto* edit = area_.findChild<TDBEdit*>(QLatin1String(editName), Qt::FindDirectChildrenOnly);
        Q_ASSERT(edit);
        return edit;
    }

    void openFrom(const char* editName, QAbstractButton& button) const
    {
        kit::openWithListKeys(*findEdit(editName), button);
    }

    void place(QWidget& button, Position at) const
    {
        // The size is scaled from the origin and not at the button's position, so rounding gives
        // the same size to each button.
        button.setFixedSize(scaledRect(0, 0, kButtonSize, kButtonSize, scale_).size());
        button.move(scaledRect(at.left, at.top, 0, 0, scale_).topLeft());
    }

    QWidget& area_;
    const EditAreaBinding& binding_;
    double scale_;
    QMap<int, QWidget*> tabOrder_;
    QHash<QWidget*, QWidget*> tabFollowers_;   // a control Tab reaches right after another
};

} // namespace

// Made for one run on an area: a second would add controls under the same object names, and
// findEdit could then return one from the first run.
void buildEditArea(QWidget& area, const EditAreaBinding& binding, double scale)
{
    Builder builder(area, binding, scale);
    for (const EditRow& row : kEdits)
        builder.edit(row);
    for (const RadioGroupRow& row : kRadioGroups)
        builder.radioGroup(row);
    for (const PickerRow& row : kPickers)
        builder.picker(row);
    builder.dateButton();
    builder.notesButton();
    // Last, because it links what the earlier steps filed in the maps; a control added after it
    // would not be placed in the chain.
    builder.applyTabOrder();
}
