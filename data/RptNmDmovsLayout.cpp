// The movement report's bands and objects, as tables of positions in millimetres.
#include "data/RptNmDmovsLayout.h"

using report::Band;
using report::BandKind;
using report::FontSpec;
using report::ObjectKind;
using report::ReportObject;

namespace {

// The 215.9 mm of a letter page less the 10 mm margin on each side, both set in rptNmDmovsLayout.
// The ruled lines take their length from it, so a new paper size or margin has to change this
// number too.
constexpr qreal printableWidthMm = 195.9;
// The detail rows below start 4 mm apart (2, 6, 10 and so on to 38), so a cell of this height ends
// exactly where the next row begins. A taller cell would overlap the row under it.
constexpr qreal textHeightMm = 4;

FontSpec font(qreal size, bool bold = false, bool italic = false)
{
    return {QStringLiteral("Arial"), size, bold, italic};
}

// Gives each text the same one-row height. A caller that needs another height changes rectMm
// afterwards, as pageHeader does for the company name.
ReportObject text(qreal left, qreal top, qreal width, const QString& content, FontSpec look = font(8),
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    return {.rectMm = QRectF(left, top, width, textHeightMm), .text = content, .font = look, .alignment = alignment};
}

// The logo fills the band's whole 25 mm height and its first 40 mm of width, so the centred block
// of texts starts at 40 and the page, date and time column at 170.
Band pageHeader()
{
    // A picture names its dataset and field directly, while the texts reach theirs through a
    // bracketed expression in the content.
    ReportObject logo{.kind = ObjectKind::Picture, .rectMm = QRectF(0, 0, 40, 25),
                      .dataSet = QStringLiteral("QryGnEmpre"), .dataField = QStringLiteral("BMP_REPO")};
    ReportObject companyName = text(40, 3, 120, QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), font(10, true));
    // The 10 pt name needs more than the usual 4 mm. From 3 with a height of 5 it ends at 8, where
    // the tax number's row begins.
    companyName.rectMm.setHeight(5);
    const FontSpec small = font(6, true);
    return {BandKind::PageHeader, QStringLiteral("PageHeader1"), 25, true, {},
            {logo, companyName,
             text(110, 8, 50, QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"), font(8, true)),
             text(40, 12, 120, QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"), font(8, true)),
             text(170, 8, 26, QStringLiteral("Página: [PAGE#]"), small, Qt::AlignLeft | Qt::AlignVCenter),
             text(170, 12, 26, QStringLiteral("Fecha: [DATE]"), small),
             text(170, 16, 26, QStringLiteral("Hora: [TIME]"), small)},
            {}};
}

Band columnHeader()
{
    // A rectangle of zero height is drawn as a horizontal rule over the printable width.
    const auto rule = [](qreal top) {
        return ReportObject{.kind = ObjectKind::Line, .rectMm = QRectF(0, top, printableWidthMm, 0), .lineWidth = 2};
    };
    // There are no column captions because every movement block carries its own labels; the band
    // only rules off the header, at 1 and 7 mm of its 8.
    return {BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 8, false, {}, {rule(1), rule(7)}, {}};
}

// One cell of the movement block: a bold label, a field of QryNmDmovs (an
// Amount with two decimals and thousands separators) or a variable.
struct DetailCell {
    enum Kind { Label, Field, Amount, Variable };
    qreal left;
    qreal top;
    qreal width;
    // UTF-8 text whose meaning hangs on kind: the words to print for a Label, a column name for a
    // Field or Amount, a variable name for a Variable.
    const char* content;
    Kind kind;
};

// The columns leave 1 mm between them: labels run from 2 to 27, codes from 28 to 49, and the next
// column starts at 50. Long names end at 139 (50 + 89 or 71 + 68), just before the right-hand
// block at 140, whose values end at 195 (158 + 37), within the printable width.
constexpr qreal labelLeft = 2, labelWidth = 25, codeLeft = 28, codeWidth = 21;
constexpr qreal secondLeft = 50, thirdLeft = 71, rightLabelLeft = 140, rightValueLeft = 158, rightValueWidth = 37;

// Row by row, top to bottom; the right-hand block beside the rows it shares.
constexpr DetailCell detailCells[] = {
    {labelLeft, 2, labelWidth, "Identificación", DetailCell::Label},
    {codeLeft, 2, codeWidth, "COD_EMPL", DetailCell::Field},
    {secondLeft, 2, 16, "Empleado", DetailCell::Label},
    {67, 2, 72, "gStNombreEmple", DetailCell::Variable},

    {labelLeft, 6, labelWidth, "Concepto:", DetailCell::Label},
    {codeLeft, 6, codeWidth, "COD_CONC", DetailCell::Field},
    {secondLeft, 6, 89, "DtfNmbConc", DetailCell::Field},
    {rightLabelLeft, 6, 10, "Fecha:", DetailCell::Label},
    {150, 6, 15, "FEC_PROC", DetailCell::Field},   // a four-digit year needs 14.2 mm in 8 pt
    {165, 6, 10, "Valor:", DetailCell::Label},
    {176, 6, 19, "VAL_TRAN", DetailCell::Amount},

    {labelLeft, 10, labelWidth, "Cuenta Contable:", DetailCell::Label},
    {codeLeft, 10, codeWidth, "CUE_CODI", DetailCell::Field},
    {secondLeft, 10, 89, "DtfNmbCuent", DetailCell::Field},

    {labelLeft, 14, labelWidth, "Centro de Costo:", DetailCell::Label},
    {codeLeft, 14, codeWidth, "COD_CCOS", DetailCell::Field},
    {secondLeft, 14, 89, "DtfNmbCCos", DetailCell::Field},

    {labelLeft, 18, labelWidth, "Sucursal:", DetailCell::Label},
    {codeLeft, 18, codeWidth, "ARB_SUCU", DetailCell::Field},
    {secondLeft, 18, 20, "ARB_CSUC", DetailCell::Field},
    {thirdLeft, 18, 68, "DtfNmbSucur", DetailCell::Field},
    {rightLabelLeft, 18, 13, "Estado:", DetailCell::Label},
    {rightValueLeft, 18, rightValueWidth, "QRLblest_movi", DetailCell::Variable},

    {labelLeft, 22, labelWidth, "Proyecto:", DetailCell::Label},
    {codeLeft, 22, codeWidth, "ARB_PROY", DetailCell::Field},
    {secondLeft, 22, 20, "ARB_CPRO", DetailCell::Field},
    {thirdLeft, 22, 68, "DtfNmbProye", DetailCell::Field},
    {rightLabelLeft, 22, 17, "Naturaleza:", DetailCell::Label},
    {rightValueLeft, 22, rightValueWidth, "QRLblnat_tran", DetailCell::Variable},

    {labelLeft, 26, labelWidth, "Area:", DetailCell::Label},
    {codeLeft, 26, codeWidth, "ARB_CARE", DetailCell::Field},
    {secondLeft, 26, 20, "ARB_AREA", DetailCell::Field},
    {thirdLeft, 26, 68, "DtfNmbArea", DetailCell::Field},
    {rightLabelLeft, 26, 13, "Tipo:", DetailCell::Label},
    {rightValueLeft, 26, rightValueWidth, "QRLbltip_apli", DetailCell::Variable},

    {labelLeft, 30, labelWidth, "Tercero:", DetailCell::Label},
    {codeLeft, 30, codeWidth, "COD_TERC", DetailCell::Field},
    {secondLeft, 30, 89, "DtfNmbTerce", DetailCell::Field},
    {rightLabelLeft, 30, 18, "Relacionado:", DetailCell::Label},   // up to the value: the bold label is wider than 13
    // The bold label takes 17.7 mm: its value starts a little further right, to keep a gap.
    {rightValueLeft + 1, 30, rightValueWidth - 1, "TER_CODA", DetailCell::Field},

    {labelLeft, 34, labelWidth, "Descripción:", DetailCell::Label},
    {codeLeft, 34, 111, "MOV_DESC", DetailCell::Field},

    {labelLeft, 38, labelWidth, "Referencia:", DetailCell::Label},
    {codeLeft, 38, 111, "MOV_REFE", DetailCell::Field},
};

// Turns one table row into a text object: labels are printed as they are and in bold, the rest
// become bracketed expressions that the report evaluates for each movement.
ReportObject detailObject(const DetailCell& cell)
{
    const QString content = QString::fromUtf8(cell.content);
    switch (cell.kind) {
    case DetailCell::Label:
        return text(cell.left, cell.top, cell.width, content, font(8, true));
    case DetailCell::Variable:
        // Only the bare name goes between the brackets, with no dataset: that makes it a variable,
        // which frxRptNmDmovsGetValue must answer under exactly this name.
        return text(cell.left, cell.top, cell.width, QLatin1Char('[') + content + QLatin1Char(']'));
    case DetailCell::Field:
    case DetailCell::Amount:
        // Field and Amount leave the switch together because they share the expression built below
        // and differ only in the number format.
        break;
    }
    // COD_EMPL, for example, becomes [QryNmDmovs."COD_EMPL"].
    ReportObject field = text(cell.left, cell.top, cell.width, QStringLiteral("[QryNmDmovs.\"%1\"]").arg(content));
    if (cell.kind == DetailCell::Amount)
        field.displayFormat = QStringLiteral("%2.2n");
    return field;
}

// The last row starts at 38 and ends at 42, so 44 mm leaves the same 2 mm below the block as above
// it. A row added at 42 needs a taller band.
Band masterData()
{
    // Stretches: a value too long for its cell wraps inside it and the block grows.
    Band band{BandKind::MasterData, QStringLiteral("MasterData1"), 44, true, QStringLiteral("QryNmDmovs"), {}, {}};
    for (const DetailCell& cell : detailCells)
        band.objects.push_back(detailObject(cell));
    return band;
}

Band reportSummary()
{
    // The count refers to the detail band by its name: renaming MasterData1 in masterData means
    // changing this expression as well.
    return {BandKind::Summary, QStringLiteral("ReportSummary1"), 10, false, {},
            {text(135, 2, 43, QStringLiteral("Número de Registros de Detalle:")),
             text(179, 2, 14, QStringLiteral("[COUNT(MasterData1)]"))},
            {}};
}

Band pageFooter()
{
    // The band is exactly one text row high. The program and user names are variables, resolved in
    // the same way as those of the detail cells.
    return {BandKind::PageFooter, QStringLiteral("PageFooter1"), 4, false, {},
            {text(0, 0, 40, QStringLiteral("ZelvaR: [gStNomProg]"), font(8), Qt::AlignRight | Qt::AlignTop),
             text(60, 0, 50, QStringLiteral("Usuario: [gStCodUsua]")),
             text(110, 0, 50, QStringLiteral("ZelvaR Gestión Humana y Nómina")),
             text(160, 0, 36, QStringLiteral("Por el equipo ZelvaR"), font(8, false, true))},
            {}};
}

} // namespace

// Builds a new definition on every call, so a caller can bind its own before-print step without
// touching the layout another caller holds.
report::ReportDefinition rptNmDmovsLayout()
{
    const report::PageSettings usLetterPortrait{{215.9, 279.4}, false, {10, 10, 10, 10}};
    return {QStringLiteral("frxRptNmDmovs"), usLetterPortrait,
            {pageHeader(), columnHeader(), masterData(), reportSummary(), pageFooter()}};
}
