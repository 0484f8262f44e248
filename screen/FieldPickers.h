#pragma once
// What the movement screen's pickers do when clicked: each writes the pick
// query of its list for the current company into its picker (and, for the
// concept and cost-centre pickers, the title and the column that follow the
// movement) and opens the capture dialog on it. Also the contract number
// filled in when the clerk leaves the employee identification.
//
// The screen's handlers are one call each, with the current company read at
// click time (Application->Tag):
//   ZPFldCUE_CODIClick  pickFromList(*ZPFldCUE_CODI, FixedList::Cuentas, company)
//   ZPFldCOD_TERCClick  pickFromList(*ZPFldCOD_TERC, FixedList::Terceros, company)
//   ZPFldARB_CSUCClick  pickFromList(*ZPFldARB_CSUC, FixedList::Sucursales, company)
//   ZPFldARB_CPROClick  pickFromList(*ZPFldARB_CPRO, FixedList::Proyectos, company)
//   ZPFldARB_CAREClick  pickFromList(*ZPFldARB_CARE, FixedList::Areas, company)
//   ZPFldEmpleadoClick  pickFromList(*ZPFldEmpleado, FixedList::Empleados, company)
//   ZPFldCOD_CONCClick  pickConcept(*ZPFldCOD_CONC, *QryNmDmovs, company)
//   ZPFldARB_CCECClick  pickCostCentre(*ZPFldARB_CCEC, *QryNmParIC, company)
//   DBEcod_emplExit     fillContract(*QryNmDmovs, *QryBiEmple, company)

class TZPField;
namespace dataset { class DataSet; }

namespace fieldpickers {

// The lists whose query depends on the company alone.
enum class FixedList { Cuentas, Terceros, Sucursales, Proyectos, Areas, Empleados };

// Write the picker's query for company and open the capture dialog on it.
void pickFromList(TZPField& picker, FixedList list, int company);
// By the movement's TIP_APLI; a null type opens nothing.
void pickConcept(TZPField& picker, const dataset::DataSet& movements, int company);
// By REL_CCOS of the company's NM_PARIC row (parIC: QryNmParIC).
void pickCostCentre(TZPField& picker, const dataset::DataSet& parIC, int company);

// The same steps without opening the dialog. writeConceptQuery returns
// false when the type is null and the dialog must not open.
void writeListQuery(TZPField& picker, FixedList list, int company);
bool writeConceptQuery(TZPField& picker, const dataset::DataSet& movements, int company);
void writeCostCentreQuery(TZPField& picker, const dataset::DataSet& parIC, int company);

// Reopens the employee query (QryBiEmple) for the movement's COD_EMPL and,
// while the movement is being edited or inserted, gives it the first
// contract found. No contract: nothing changes.
void fillContract(dataset::DataSet& movements, dataset::DataSet& employees, int company);

} // namespace fieldpickers
