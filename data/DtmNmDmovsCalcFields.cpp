// The description fields of a movement: the names behind its codes, from
// the lookup catalog in memory, and the employee's names from one query of
// the application server. Only the three tree names guard against errors;
// any other error ends the calculation and goes back to the operation that
// asked for it. Text codes are searched without their padding: the
// catalogs' keys are fixed texts, which match the same rows without it.

#include "data/DescriptionFields.h"
#include "data/DescriptionSearch.h"
#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"
#include "platform/rtl/Conversions.h"

namespace {

void setName(dataset::Field& field, const std::optional<QString>& name)
{
    field.SetAsString(name.value_or(QString()));
}

// A found text, or empty text, read already cut to the field's size.
void setFitted(dataset::Field& field, const dataset::Field* found)
{
    if (!found)
        field.SetAsString(QString());
    else
        field.SetAsString(field.Size() > 0 ? found->AsString(field.Size()) : found->AsString());
}

} // namespace

void TDtmNmDmovs::QryNmDmovsCalcFields(dataset::DataSet&)
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    calcConceptName();
    calcAccountName();
    calcCostCentreName();
    calcTreeName(fields.branch, fields.branchSearch, fields.branchName);
    calcTreeName(fields.project, fields.projectSearch, fields.projectName);
    calcTreeName(fields.area, fields.areaSearch, fields.areaName);
    calcThirdPartyName();
    calcEmployeeNames();
}

// COD_CONC names a payroll concept for type "N" and an entity of NM_BEPRO
// for "A" and "P"; "S" and an empty type name nothing here, and any other
// type leaves the field as it is.
void TDtmNmDmovs::calcConceptName()
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    dataset::Field& name = fields.payrollConcept.name;
    const dataset::Field& code = fields.payrollConcept.code;
    const QString type = movementType();
    if (code.IsNull() || type.isEmpty() || type == QLatin1String("S")) {
        name.SetAsString(QString());
    } else if (type == QLatin1String("N")) {
        setName(name, dmovs::searchName(fields.conceptSearch, {code.AsInteger()}, fields.conceptName));
    } else if (type == QLatin1String("A") || type == QLatin1String("P")) {
        setName(name, dmovs::searchName(fields.entitySearch, {code.AsInteger(), type}, fields.entityName));
    }
}

void TDtmNmDmovs::calcAccountName()
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    dataset::Field& name = fields.account.name;
    const dataset::Field& code = fields.account.code;
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    setName(name, dmovs::searchName(fields.accountSearch, {code.AsUnpaddedString()}, fields.accountName));
}

// With REL_CCOS "S" the movement holds the accounting system's code, mapped
// through NM_SAPCO; otherwise the payroll's own numeric code, which a text
// that is not such a number never matches.
void TDtmNmDmovs::calcCostCentreName()
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    dataset::Field& name = fields.costCentre.name;
    const dataset::Field& code = fields.costCentre.code;
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    if (fields.costCentreRelated.AsString() == QLatin1String("S")) {
        setName(name, dmovs::searchName(fields.mappedCostCentreSearch, {code.AsUnpaddedString()},
                                        fields.mappedCostCentreName));
        return;
    }
    const std::optional<qint16> number = dmovs::numericCostCentre(code.AsUnpaddedString());
    setName(name, number ? dmovs::searchName(fields.costCentreSearch, {int(*number)}, fields.costCentreName) : std::nullopt);
}

void TDtmNmDmovs::calcTreeName(const dmovs::DescribedCode& fields, const dataset::KeyLocator& search,
                               const dataset::Field& treeName)
{
    if (fields.code.IsNull()) {
        fields.name.SetAsString(QString());
        return;
    }
    try {
        setName(fields.name,
                dmovs::searchName(search, {fields.code.AsUnpaddedString()}, treeName));
    } catch (...) {
        fields.name.SetAsString(QString());
    }
}

// A code the catalog does not hold leaves the name as it is. The parts are
// read without their padding, which joining them drops anyway; a name of
// one part is shown as stored.
void TDtmNmDmovs::calcThirdPartyName()
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    dataset::Field& name = fields.thirdParty.name;
    const dataset::Field& code = fields.thirdParty.code;
    if (code.IsNull()) {
        name.SetAsString(QString());
        return;
    }
    if (!fields.thirdPartySearch.Locate({code.AsFloat()}))
        return;
    const QString first = fields.thirdPartyName.AsUnpaddedString();
    const QString second = fields.thirdPartySurname.AsUnpaddedString();
    const bool hasFirst = !rtl::isBlank(first);
    if (hasFirst != !rtl::isBlank(second))
        name.SetAsString((hasFirst ? fields.thirdPartyName : fields.thirdPartySurname).AsString());
    else
        name.SetAsString(dmovs::thirdPartyName(first, second));
}

// One query per calculation, for the current company; an empty employee
// code asks for employee 0. The first contract's row decides.
void TDtmNmDmovs::calcEmployeeNames()
{
    const dmovs::DescriptionFields& fields = *descriptionFields_;
    QryBiEmple->Close();
    fields.employeeCompany.SetAsSmallInt(qint16(Application->Tag));
    fields.employeeCode.SetAsFloat(fields.employee.AsFloat());
    QryBiEmple->Open();
    const bool found = !QryBiEmple->IsEmpty();
    setFitted(fields.employeeNames, found ? &fields.foundEmployeeNames : nullptr);
    setFitted(fields.employeeSurnames, found ? &fields.foundEmployeeSurnames : nullptr);
}
