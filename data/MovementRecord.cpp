// The movement record's field table.

#include "data/MovementRecord.h"

#include "framework/kit/SClientDataSet.h"

namespace dmovs {

// Describes a movement record in two steps. movementFields returns the declarations, each with a
// name, a type, a width, a caption and, for derived fields, a kind. configureMovementDataSet then
// sets on the resulting fields what a declaration has no place for. It finds those fields by name,
// so the dataset must already hold them when it runs.
QList<dataset::FieldDeclaration> movementFields()
{
    using FT = dataset::FieldType;
    using dataset::fkCalculated;
    using dataset::fkLookup;
    // Text entries give their width in characters, while numbers and dates give 0. An entry
    // without a kind is a stored column. The names are also used as plain strings by the report
    // and its layout, so renaming one here means changing it there too.
    return {
        {"ACT_USUA", FT::FixedChar, 8, "Usuario"},
        {"ACT_HORA", FT::DateTime, 0, "Fecha"},
        {"ACT_ESTA", FT::FixedChar, 1, "Operación"},
        {"COD_EMPR", FT::SmallInt, 0, "Empresa"},
        {"COD_EMPL", FT::Float, 0, "Identificación"},
        {"NRO_CONT", FT::FixedChar, 12, "Nro. Contrato"},
        {"FEC_PROC", FT::DateTime, 0, "Fecha"},
        {"COD_CONC", FT::SmallInt, 0, "Concepto"},
        {"CUE_CODI", FT::FixedChar, 16, "Cuenta Contable"},
        {"COD_CCOS", FT::FixedChar, 16, "Centro de Costo"},
        {"ARB_SUCU", FT::Integer, 0, "Consecutivo Sucursal"},
        {"ARB_CSUC", FT::FixedChar, 15, "Sucursal"},
        {"ARB_PROY", FT::Integer, 0, "Consecutivo Proyecto"},
        {"ARB_CPRO", FT::FixedChar, 15, "Proyecto"},
        {"ARB_AREA", FT::Integer, 0, "Consecutivo Area"},
        {"ARB_CARE", FT::FixedChar, 15, "Area"},
        {"TIP_APLI", FT::FixedChar, 2, "Tipo"},
        {"COD_TERC", FT::Float, 0, "Tercero"},
        {"VAL_TRAN", FT::Float, 0, "Valor"},
        {"NAT_TRAN", FT::FixedChar, 1, "Naturaleza"},
        {"MOV_DESC", FT::FixedChar, 40, "Descripción"},
        {"MOV_REFE", FT::String, 15, "Referencia"},
        {"PRO_NECH", FT::Float, 0, "Fecha Numerica"},
        {"EST_MOVI", FT::FixedChar, 1, "Estado"},
        {"EMP_CODI", FT::SmallInt, 0, "Empresa Orvan"},
        {"VAL_BASE", FT::Float, 0, "Valor Base"},
        {"TER_CODA", FT::FixedChar, 40, "Tercero Relacionado"},

        {"DtfNmbEmpresa", FT::String, 10, "Nombre Empresa", fkLookup},
        {"DtfNmbConc", FT::String, 40, "Nombre Concepto", fkCalculated},
        {"DtfNmbCuent", FT::String, 60, "Nombre Cuenta Contable", fkCalculated},
        {"DtfNmbCCos", FT::String, 90, "Nombre Centro de Costo", fkCalculated},
        {"DtfNmbSucur", FT::String, 40, "Nombre Sucursal", fkCalculated},
        {"DtfNmbProye", FT::String, 40, "Nombre Proyecto", fkCalculated},
        {"DtfNmbArea", FT::String, 40, "Nombre Area", fkCalculated},
        {"DtfNmbTerce", FT::String, 51, "Nombre Tercero", fkCalculated},
        {"DtfNomEmpl", FT::String, 25, "Nombres", fkCalculated, 25},
        {"DtfApeEmpl", FT::String, 25, "Apellidos", fkCalculated},
    };
}

void configureMovementDataSet(SClientDataSet& movements)
{
    // The main table is the one the stored columns above belong to; the derived fields are not
    // columns of it.
    movements.SMainTable = QStringLiteral("NM_DMOVS");

    dataset::Field& amount = movements.FieldByName(QStringLiteral("VAL_TRAN"));
    // Display and edit formats differ so that grouping separators appear when the amount is shown
    // but not while it is typed: 1234.5 shows as 1,234.50 and is edited as 1234.50.
    amount.SetCurrency(true);
    amount.SetDisplayFormat(QStringLiteral("#,##0.00"));
    amount.SetEditFormat(QStringLiteral("0.00"));

    // The company list itself belongs to the screen; it is bound when the screen joins.
    dataset::Field& companyName = movements.FieldByName(QStringLiteral("DtfNmbEmpresa"));
    // The movement's COD_EMPR is matched against COD_EMPR in the company list, and INI_EMPR of the
    // row found becomes the field's value. Despite the caption it is therefore the short form:
    // CANDINAS for demo company 3, not the full name.
    companyName.SetKeyFields(QStringLiteral("COD_EMPR"));
    companyName.SetLookupKeyFields(QStringLiteral("COD_EMPR"));
    companyName.SetLookupResultField(QStringLiteral("INI_EMPR"));
}

} // namespace dmovs
