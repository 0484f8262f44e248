/*
 * Binds the code, name and parameter references and the prepared searches that the module's
 * calculated-field steps use, so calculating a movement does no lookup by name. TDtmNmDmovs builds
 * this once in its constructor, after its datasets exist; calcConceptName and the other steps then
 * locate a catalog row and read the bound name field from it. The fields follow their dataset's
 * current row, so a name is meaningful only after its search has succeeded.
 */
#include "data/DescriptionFields.h"

#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"

namespace dmovs {
namespace {

// Takes a const dataset yet returns a writable field, because the calculation steps write the
// description fields through these references. The pointer is not checked, so the dataset must
// already be created.
dataset::Field& fieldOf(const SClientDataSet* dataSet, const char* name)
{
    // An unknown name raises here, so a mistyped column stops the module's construction instead of
    // surfacing during a calculation.
    return dataSet->FieldByName(QLatin1String(name));
}

} // namespace

// Members are initialised in the header's declaration order, whatever the order written here. Key
// order matters in entitySearch: calcConceptName passes the code first and the type second,
// matching cod_prov;ind_prov.
DescriptionFields::DescriptionFields(const TDtmNmDmovs& module)
    : movementType(fieldOf(module.QryNmDmovs, "TIP_APLI")),
      payrollConcept{fieldOf(module.QryNmDmovs, "COD_CONC"), fieldOf(module.QryNmDmovs, "DtfNmbConc")},
      account{fieldOf(module.QryNmDmovs, "CUE_CODI"), fieldOf(module.QryNmDmovs, "DtfNmbCuent")},
      costCentre{fieldOf(module.QryNmDmovs, "COD_CCOS"), fieldOf(module.QryNmDmovs, "DtfNmbCCos")},
      branch{fieldOf(module.QryNmDmovs, "ARB_CSUC"), fieldOf(module.QryNmDmovs, "DtfNmbSucur")},
      project{fieldOf(module.QryNmDmovs, "ARB_CPRO"), fieldOf(module.QryNmDmovs, "DtfNmbProye")},
      area{fieldOf(module.QryNmDmovs, "ARB_CARE"), fieldOf(module.QryNmDmovs, "DtfNmbArea")},
      thirdParty{fieldOf(module.QryNmDmovs, "COD_TERC"), fieldOf(module.QryNmDmovs, "DtfNmbTerce")},
      employee(fieldOf(module.QryNmDmovs, "COD_EMPL")),
      employeeNames(fieldOf(module.QryNmDmovs, "DtfNomEmpl")),
      employeeSurnames(fieldOf(module.QryNmDmovs, "DtfApeEmpl")),
      conceptName(fieldOf(module.QryNmConce, "nom_conc")),
      entityName(fieldOf(module.QryNmBepro, "nom_prov")),
      accountName(fieldOf(module.QryNmCtaco, "nom_cuen")),
      costCentreRelated(fieldOf(module.QryNmParIC, "REL_CCOS")),
      mappedCostCentreName(fieldOf(module.QryNmSapCo, "nom_ccos")),
      costCentreName(fieldOf(module.QryGnCcost, "nom_ccos")),
      branchName(fieldOf(module.QryIcArbSu, "ARB_NOMB")),
      projectName(fieldOf(module.QryIcArbPr, "ARB_NOMB")),
      areaName(fieldOf(module.QryIcArbAr, "ARB_NOMB")),
      thirdPartyName(fieldOf(module.QryGnTerce, "nom_terc")),
      thirdPartySurname(fieldOf(module.QryGnTerce, "ape_terc")),
      foundEmployeeNames(fieldOf(module.QryBiEmple, "nom_empl")),
      foundEmployeeSurnames(fieldOf(module.QryBiEmple, "ape_empl")),
      employeeCompany(module.QryBiEmple->ParamByName(QStringLiteral("pcodempr"))),
      employeeCode(module.QryBiEmple->ParamByName(QStringLiteral("pcodempl"))),
      conceptSearch(*module.QryNmConce, QStringLiteral("cod_conc")),
      entitySearch(*module.QryNmBepro, QStringLiteral("cod_prov;ind_prov")),
      accountSearch(*module.QryNmCtaco, QStringLiteral("cod_cuen")),
      mappedCostCentreSearch(*module.QryNmSapCo, QStringLiteral("cod_csap")),
      costCentreSearch(*module.QryGnCcost, QStringLiteral("cod_ccos")),
      branchSearch(*module.QryIcArbSu, QStringLiteral("ARB_CODI")),
      projectSearch(*module.QryIcArbPr, QStringLiteral("ARB_CODI")),
      areaSearch(*module.QryIcArbAr, QStringLiteral("ARB_CODI")),
      thirdPartySearch(*module.QryGnTerce, QStringLiteral("cod_terc"))
{
}

} // namespace dmovs
