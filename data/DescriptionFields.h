#pragma once
// The fields the description path reads and writes, resolved by name once:
// the codes and names of the movement, the name columns of the catalog and
// of the employee query, and that query's parameters. Every field and
// parameter is declared, so each stays for the life of its dataset. With
// them, the catalog searches, prepared once.

#include "platform/dataset/KeyLocator.h"

namespace dataset {
class Field;
class Parameter;
}
class TDtmNmDmovs;

namespace dmovs {

// A code of the movement and the description field it names.
struct DescribedCode {
    dataset::Field& code;
    dataset::Field& name;
};

struct DescriptionFields {
    explicit DescriptionFields(const TDtmNmDmovs& module);

    dataset::Field& movementType;   // TIP_APLI
    DescribedCode payrollConcept;
    DescribedCode account;
    DescribedCode costCentre;
    DescribedCode branch;
    DescribedCode project;
    DescribedCode area;
    DescribedCode thirdParty;
    dataset::Field& employee;       // COD_EMPL
    dataset::Field& employeeNames;
    dataset::Field& employeeSurnames;

    dataset::Field& conceptName;        // QryNmConce
    dataset::Field& entityName;         // QryNmBepro
    dataset::Field& accountName;        // QryNmCtaco
    dataset::Field& costCentreRelated;  // QryNmParIC's REL_CCOS
    dataset::Field& mappedCostCentreName;   // QryNmSapCo
    dataset::Field& costCentreName;     // QryGnCcost
    dataset::Field& branchName;         // QryIcArbSu
    dataset::Field& projectName;        // QryIcArbPr
    dataset::Field& areaName;           // QryIcArbAr
    dataset::Field& thirdPartyName;     // QryGnTerce
    dataset::Field& thirdPartySurname;
    dataset::Field& foundEmployeeNames;     // QryBiEmple
    dataset::Field& foundEmployeeSurnames;
    dataset::Parameter& employeeCompany;    // its pcodempr
    dataset::Parameter& employeeCode;       // its pcodempl

    dataset::KeyLocator conceptSearch;      // QryNmConce by cod_conc
    dataset::KeyLocator entitySearch;       // QryNmBepro by cod_prov;ind_prov
    dataset::KeyLocator accountSearch;      // QryNmCtaco by cod_cuen
    dataset::KeyLocator mappedCostCentreSearch;   // QryNmSapCo by cod_csap
    dataset::KeyLocator costCentreSearch;   // QryGnCcost by cod_ccos
    dataset::KeyLocator branchSearch;       // QryIcArbSu by ARB_CODI
    dataset::KeyLocator projectSearch;      // QryIcArbPr by ARB_CODI
    dataset::KeyLocator areaSearch;         // QryIcArbAr by ARB_CODI
    dataset::KeyLocator thirdPartySearch;   // QryGnTerce by cod_terc
};

} // namespace dmovs
