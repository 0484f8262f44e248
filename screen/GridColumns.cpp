// The movement grid's column list.

#include "screen/GridColumns.h"

namespace {

// Turns a fixed list of field names into the movement grid's columns; the array's order is the
// order in the grid. A name that also stands in kConsecutives is locked and coloured, and the
// others keep the defaults of kit::GridColumn.
constexpr const char* kFields[] = {
    "NRO_CONT", "COD_EMPL", "DtfNomEmpl", "DtfApeEmpl", "FEC_PROC", "COD_CONC", "DtfNmbConc",
    "CUE_CODI", "DtfNmbCuent", "COD_CCOS", "DtfNmbCCos", "ARB_SUCU", "ARB_CSUC", "DtfNmbSucur",
    "ARB_PROY", "ARB_CPRO", "DtfNmbProye", "ARB_AREA", "ARB_CARE", "DtfNmbArea", "TIP_APLI",
    "COD_TERC", "DtfNmbTerce", "VAL_TRAN", "NAT_TRAN", "MOV_DESC", "MOV_REFE", "PRO_NECH", "EST_MOVI",
};

constexpr const char* kConsecutives[] = {"ARB_SUCU", "ARB_PROY", "ARB_AREA"};

// The match is exact and case-sensitive: ARB_SUCU is locked, while its neighbour ARB_CSUC stays
// open to editing.
bool isConsecutive(const QString& field)
{
    for (const char* consecutive : kConsecutives)
        if (field == QLatin1String(consecutive))
            return true;
    return false;
}

} // namespace

QList<kit::GridColumn> movementGridColumns()
{
    QList<kit::GridColumn> columns;
    for (const char* name : kFields) {
        kit::GridColumn column;
        column.FieldName = QLatin1String(name);
        if (isConsecutive(column.FieldName)) {
            column.ReadOnly = true;
            column.Color = kConsecutiveGrey;
        }
        columns << column;
    }
    return columns;
}
