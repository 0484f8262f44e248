// The description fields of a movement: the names behind its codes, from
// the lookup catalog in memory, and the employee's names from one query of
// the application server. Only the three tree names guard against errors;
// any other error ends the calculation and goes back to the operation that
// asked for it.

#include "data/DescriptionSearch.h"
#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"

namespace {

void setName(dataset::Field& field, const std::optional<QString>& name)
{
    field.SetAsString(name.value_or(QString()));
}

} // namespace

void TDtmNmDmovs::QryNmDmovsCalcFields(dataset::DataSet&)
{
    calcConceptName();
    calcAccountName();
    calcCostCentreName();
    calcTreeName("ARB_CSUC", QryIcArbSu, "DtfNmbSucur");
    calcTreeName("ARB_CPRO", QryIcArbPr, "DtfNmbProye");
    calcTreeName("ARB_CARE", QryIcArbAr, "DtfNmbArea");
    calcThirdPartyName();
    calcEmployeeNames();
}

// COD_CONC names a payroll concept for type "N" and an entity of NM_BEPRO
// for "A" and "P"; "S" and an empty type name nothing here, and any other
// type leaves the field as it is.
void TDtmNmDmovs::calcConceptName()
{
    dataset::Field& name = movementField("DtfNmbConc");
    const dataset::Field& code = movementField("COD_CONC");
    const QString type = movementType();
    if (code.IsNull() || type.isEmpty() || type == QLatin1String("S")) {
        name.SetAsString(QString());
    } else if (type == QLatin1String("N")) {
        setName(name, dmovs::searchName(*QryNmConce, QStringLiteral("cod_conc"), code.Value(), QStringLiteral("nom_conc")));
    } else if (type == QLatin1String("A") || type == QLatin1String("P")) {
        setName(name, dmovs::searchName(*QryNmBepro, QStringLiteral("cod_prov;ind_prov"),
                                        QVariantList{code.Value(), type}, QStringLiteral("nom_prov")));
    }
}

void TDtmNmDmovs::calcAccountName()
{
    dataset::Field& name = movementField("DtfNmbCuent");
    const dataset::Field& code = movementField("CUE_CODI");
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    setName(name, dmovs::searchName(*QryNmCtaco, QStringLiteral("cod_cuen"), code.Value(), QStringLiteral("nom_cuen")));
}

// With REL_CCOS "S" the movement holds the accounting system's code, mapped
// through NM_SAPCO; otherwise the payroll's own numeric code, which a text
// that is not such a number never matches.
void TDtmNmDmovs::calcCostCentreName()
{
    dataset::Field& name = movementField("DtfNmbCCos");
    const dataset::Field& code = movementField("COD_CCOS");
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    if (QryNmParIC->FieldByName(QStringLiteral("REL_CCOS")).AsString() == QLatin1String("S")) {
        setName(name, dmovs::searchName(*QryNmSapCo, QStringLiteral("cod_csap"), code.Value(), QStringLiteral("nom_ccos")));
        return;
    }
    const std::optional<qint16> number = dmovs::numericCostCentre(code.AsString());
    setName(name, number ? dmovs::searchName(*QryGnCcost, QStringLiteral("cod_ccos"), int(*number), QStringLiteral("nom_ccos"))
                         : std::nullopt);
}

void TDtmNmDmovs::calcTreeName(const char* codeField, SClientDataSet* tree, const char* nameField)
{
    dataset::Field& name = movementField(nameField);
    const dataset::Field& code = movementField(codeField);
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    try {
        setName(name, dmovs::searchName(*tree, QStringLiteral("ARB_CODI"), code.Value(), QStringLiteral("ARB_NOMB")));
    } catch (...) {
        name.SetAsString(QString());
    }
}

// A code the catalog does not hold leaves the name as it is.
void TDtmNmDmovs::calcThirdPartyName()
{
    dataset::Field& name = movementField("DtfNmbTerce");
    const dataset::Field& code = movementField("COD_TERC");
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    if (!QryGnTerce->Locate(QStringLiteral("cod_terc"), code.Value()))
        return;
    name.SetAsString(dmovs::thirdPartyName(QryGnTerce->FieldByName(QStringLiteral("nom_terc")).AsString(),
                                           QryGnTerce->FieldByName(QStringLiteral("ape_terc")).AsString()));
}

// One query per calculation, for the current company; an empty employee
// code asks for employee 0. The first contract's row decides.
void TDtmNmDmovs::calcEmployeeNames()
{
    QryBiEmple->Close();
    QryBiEmple->ParamByName(QStringLiteral("pcodempr")).SetAsSmallInt(qint16(Application->Tag));
    QryBiEmple->ParamByName(QStringLiteral("pcodempl")).SetAsFloat(movementField("COD_EMPL").AsFloat());
    QryBiEmple->Open();
    const bool found = !QryBiEmple->IsEmpty();
    movementField("DtfNomEmpl").SetAsString(found ? QryBiEmple->FieldByName(QStringLiteral("nom_empl")).AsString() : QString());
    movementField("DtfApeEmpl").SetAsString(found ? QryBiEmple->FieldByName(QStringLiteral("ape_empl")).AsString() : QString());
}
