// The declaration table of the movement data module's datasets. Each
// dataset's statement is its provider's, line by line as the application
// server keeps it (blanks included), so that there is one copy of each; the
// command text is made from the lines by the kit.

#include "data/DataSetDeclarations.h"

#include "data/DtmNmDmovs.h"
#include "data/MovementRecord.h"
#include "framework/kit/SClientDataSet.h"
#include "platform/appserver/Providers.h"

namespace dmovs {
namespace {

using dataset::FieldDeclaration;
using FT = dataset::FieldType;

// Holds one table entry per dataset, made of the module member it belongs to, its name, its
// parameters and its fields, and turns an entry into a client dataset. The name carries the most
// weight: createDataSet uses it as the object name and, through providerFor, to find the provider
// whose SQL lines the dataset takes over. The table is built on the first call of
// dataSetDeclarations and shared by later callers. Field lists used by several entries stand once
// above the table, so a change to one reaches each of those datasets; this first one serves eight.
const QList<FieldDeclaration> kTreeFields{
    {"EMP_CODI", FT::SmallInt},
    {"ARB_CONT", FT::Integer},
    {"ARB_CODI", FT::FixedChar, 15},
    {"ARB_NOMB", FT::FixedChar, 40},
    {"TAR_CODI", FT::SmallInt},
};

// The two company lists differ only in the letter case of the name. The four tree lists and
// QryNmParIC take the upper-case one, the other entries that use a shared list the lower-case one.
const QList<ParamDecl> kCompany{{"codempr", FT::SmallInt}};
const QList<ParamDecl> kCompanyUpper{{"CODEMPR", FT::SmallInt}};

// Each of these four field lists serves a pair: the dataset that takes only the company, and the
// one ending in 1 that also takes a code. Both must return the same columns.
const QList<FieldDeclaration> kConceFields{{"cod_conc", FT::SmallInt}, {"nom_conc", FT::FixedChar, 40}};
const QList<FieldDeclaration> kCcostFields{{"cod_ccos", FT::SmallInt}, {"nom_ccos", FT::FixedChar, 90}};
const QList<FieldDeclaration> kTerceFields{{"cod_terc", FT::Float}, {"nom_terc", FT::FixedChar, 40}, {"ape_terc", FT::FixedChar, 40}};
const QList<FieldDeclaration> kCtacoFields{{"cod_cuen", FT::FixedChar, 16}, {"nom_cuen", FT::FixedChar, 60}};

QList<DataSetDecl> buildDeclarations()
{
    using M = TDtmNmDmovs;
    // Only QryNmBepro1 uses this list. QryNmBepro also has ind_prov between the two columns and
    // therefore spells out its own.
    const QList<FieldDeclaration> kBeproFields{{"cod_prov", FT::SmallInt}, {"nom_prov", FT::FixedChar, 40}};
    // Within an entry the order is member, name, parameters, fields. An empty pair of braces means
    // that createDataSet declares none of that kind, as for QryNmEntid, which has neither
    // parameters nor fields here.
    return {
        {&M::QryNmDmovs, "QryNmDmovs", {}, movementFields()},

        {&M::QryNmConce, "QryNmConce", kCompany, kConceFields},
        {&M::QryGnCcost, "QryGnCcost", kCompany, kCcostFields},
        {&M::QryGnTerce, "QryGnTerce", kCompany, kTerceFields},
        {&M::QryIcArbPr, "QryIcArbPr", kCompanyUpper, kTreeFields},
        {&M::QryIcArbSu, "QryIcArbSu", kCompanyUpper, kTreeFields},
        {&M::QryIcArbAr, "QryIcArbAr", kCompanyUpper, kTreeFields},
        {&M::QryIcArbCc, "QryIcArbCc", kCompanyUpper, kTreeFields},
        {&M::QryNmCtaco, "QryNmCtaco", kCompany, kCtacoFields},
        {&M::QryNmParIC, "QryNmParIC", kCompanyUpper, {{"REL_CCOS", FT::FixedChar, 1}}},
        {&M::QryNmSapCo, "QryNmSapCo", kCompany, {{"nom_ccos", FT::FixedChar, 90}, {"cod_csap", FT::FixedChar, 16}}},
        {&M::QryNmBepro, "QryNmBepro", kCompany,
         {{"cod_prov", FT::SmallInt}, {"ind_prov", FT::FixedChar, 1}, {"nom_prov", FT::FixedChar, 40}}},

        {&M::QryBiEmple, "QryBiEmple", {{"pcodempr", FT::SmallInt}, {"pcodempl", FT::Float}},
         {{"nro_cont", FT::FixedChar, 12}, {"cod_empl", FT::Float}, {"nom_empl", FT::FixedChar, 25},
          {"ape_empl", FT::FixedChar, 40}}},

        {&M::QryNmEntid, "QryNmEntid", {}, {}},
        {&M::QryRepConc, "QryRepConc", {}, {}},
        {&M::QryRepCuen, "QryRepCuen", {},
         {{"CUE_CODI", FT::FixedChar, 16}, {"nom_cuen", FT::FixedChar, 60}, {"NAT_TRAN", FT::FixedChar, 1},
          {"VAL_TRAN", FT::Float}}},
        {&M::QryNmConce1, "QryNmConce1", {{"codempr", FT::SmallInt}, {"codconc", FT::SmallInt}}, kConceFields},
        {&M::QryNmBepro1, "QryNmBepro1", {{"codempr", FT::SmallInt}, {"codprov", FT::SmallInt}, {"indprov", FT::String}},
         kBeproFields},
        {&M::QryNmCtaco1, "QryNmCtaco1", {{"codempr", FT::SmallInt}, {"codcuen", FT::String}}, kCtacoFields},
        // ARBCODI is declared untyped; the engine has no untyped parameter,
        // so it starts as text and a typed assignment sets its type.
        {&M::QryIcArbCc1, "QryIcArbCc1", {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}}, kTreeFields},
        {&M::QryGnCcost1, "QryGnCcost1", {{"codempr", FT::SmallInt}, {"codccos", FT::SmallInt}}, kCcostFields},
        {&M::QryNmSapCo1, "QryNmSapCo1", {{"codempr", FT::SmallInt}, {"codccos", FT::String}},
         {{"nom_ccos", FT::FixedChar, 90}}},
        {&M::QryIcArbSu1, "QryIcArbSu1", {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}}, kTreeFields},
        {&M::QryIcArbPr1, "QryIcArbPr1", {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}}, kTreeFields},
        {&M::QryGnTerce1, "QryGnTerce1", {{"codempr", FT::SmallInt}, {"codterc", FT::Float}}, kTerceFields},
        {&M::QryIcArbAr1, "QryIcArbAr1", {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}}, kTreeFields},
    };
}

} // namespace

// The field and parameter lists above are namespace-scope objects that this call copies, so it
// must not run from another source file's static initialiser, where they may not be built yet.
const QList<DataSetDecl>& dataSetDeclarations()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const QList<DataSetDecl> declarations = buildDeclarations();
    return declarations;
}

QString providerFor(const QString& dataSetName)
{
    // Drops the first three characters, whatever they are: QryNmConce gives DtsPNmConce. A new
    // entry's name therefore needs a three-letter prefix and a remainder that matches its
    // provider.
    return QStringLiteral("DtsP") + dataSetName.mid(3);
}

// Returns the dataset unopened and owned by owner. The entry's member pointer is not used here, so
// storing the result in the module is left to the caller.
SClientDataSet* createDataSet(QObject* owner, const DataSetDecl& decl)
{
    auto* dataSet = new SClientDataSet(owner);
    dataSet->setObjectName(decl.name);
    dataSet->SetProviderName(providerFor(decl.name));
    dataSet->Company = 0;
    dataSet->SAuditFields = false;
    // Must follow SetProviderName, because the statement is looked up by the provider name just
    // set.
    dataSet->SetSQL(appserver::providerNamed(dataSet->ProviderName()).lines);
    // Parameters get their name and type from the entry but no value here; values have to be
    // assigned before a query that uses them is opened.
    for (const ParamDecl& param : decl.params)
        dataSet->Params().CreateParam(param.type, param.name);
    for (const dataset::FieldDeclaration& field : decl.fields)
        dataSet->AddField(field);
    return dataSet;
}

} // namespace dmovs
