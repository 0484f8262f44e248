// The declaration table of the movement data module's datasets. Statements
// are kept line by line exactly as the providers expect them, blanks
// included; the command text is made from them by the kit.

#include "data/DataSetDeclarations.h"

#include "data/DtmNmDmovs.h"
#include "data/MovementRecord.h"
#include "framework/kit/SClientDataSet.h"

namespace dmovs {
namespace {

using dataset::FieldDeclaration;
using FT = dataset::FieldType;

const QList<FieldDeclaration> kTreeFields{
    {"EMP_CODI", FT::SmallInt},
    {"ARB_CONT", FT::Integer},
    {"ARB_CODI", FT::FixedChar, 15},
    {"ARB_NOMB", FT::FixedChar, 40},
    {"TAR_CODI", FT::SmallInt},
};

const QList<ParamDecl> kCompany{{"codempr", FT::SmallInt}};
const QList<ParamDecl> kCompanyUpper{{"CODEMPR", FT::SmallInt}};

QStringList treeLines(char treeType)
{
    return {"SELECT * FROM IC_ARBOL", "WHERE EMP_CODI = :CODEMPR", QStringLiteral("  AND TAR_CODI = ") + QLatin1Char(treeType)};
}

QStringList oneNodeLines(char treeType)
{
    return treeLines(treeType) << "  AND ARB_CODI = :ARBCODI";
}

const QList<FieldDeclaration> kConceFields{{"cod_conc", FT::SmallInt}, {"nom_conc", FT::FixedChar, 40}};
const QList<FieldDeclaration> kCcostFields{{"cod_ccos", FT::SmallInt}, {"nom_ccos", FT::FixedChar, 90}};
const QList<FieldDeclaration> kTerceFields{{"cod_terc", FT::Float}, {"nom_terc", FT::FixedChar, 40}, {"ape_terc", FT::FixedChar, 40}};
const QList<FieldDeclaration> kCtacoFields{{"cod_cuen", FT::FixedChar, 16}, {"nom_cuen", FT::FixedChar, 60}};

QList<DataSetDecl> buildDeclarations()
{
    using M = TDtmNmDmovs;
    return {
        {&M::QryNmDmovs, "QryNmDmovs", {"SELECT * FROM NM_DMOVS"}, {}, movementFields()},

        {&M::QryNmConce, "QryNmConce", {"select cod_conc, nom_conc from nm_conce", "where cod_empr = :codempr"},
         kCompany, kConceFields},
        {&M::QryGnCcost, "QryGnCcost", {"select cod_ccos, nom_ccos", "from gn_ccost", "where cod_empr = :codempr"},
         kCompany, kCcostFields},
        {&M::QryGnTerce, "QryGnTerce", {"select cod_terc, nom_terc, ape_terc from gn_terce", "where cod_empr = :codempr"},
         kCompany, kTerceFields},
        {&M::QryIcArbPr, "QryIcArbPr", treeLines('4'), kCompanyUpper, kTreeFields},
        {&M::QryIcArbSu, "QryIcArbSu", treeLines('2'), kCompanyUpper, kTreeFields},
        {&M::QryIcArbAr, "QryIcArbAr", treeLines('1'), kCompanyUpper, kTreeFields},
        {&M::QryIcArbCc, "QryIcArbCc", treeLines('3'), kCompanyUpper, kTreeFields},
        {&M::QryNmCtaco, "QryNmCtaco", {"select cod_cuen, nom_cuen", "from nm_ctaco", "where cod_empr = :codempr"},
         kCompany, kCtacoFields},
        {&M::QryNmParIC, "QryNmParIC", {"SELECT REL_CCOS", "FROM NM_PARIC", "WHERE COD_EMPR = :CODEMPR"},
         kCompanyUpper, {{"REL_CCOS", FT::FixedChar, 1}}},
        {&M::QryNmSapCo, "QryNmSapCo",
         {"select b.cod_csap, a.nom_ccos", "from gn_ccost a, nm_sapco b", "where a.cod_empr = b.cod_empr",
          "  and a.cod_ccos = b.cod_ccos ", "  and a.cod_empr = :codempr"},
         kCompany, {{"nom_ccos", FT::FixedChar, 90}, {"cod_csap", FT::FixedChar, 16}}},
        {&M::QryNmBepro, "QryNmBepro", {"select cod_prov, ind_prov, nom_prov", "from nm_bepro", "where cod_empr = :codempr"},
         kCompany, {{"cod_prov", FT::SmallInt}, {"ind_prov", FT::FixedChar, 1}, {"nom_prov", FT::FixedChar, 40}}},

        {&M::QryBiEmple, "QryBiEmple",
         {"select b.nro_cont, a.cod_empl, a.ape_empl, a.nom_empl", "from   bi_emple a, nm_contr b",
          "where a.cod_empr = b.cod_empr ", "    and a.cod_empl = b.cod_empl ", "    and a. cod_empr = :pcodempr",
          "    and a.cod_empl = :pcodempl"},
         {{"pcodempr", FT::SmallInt}, {"pcodempl", FT::Float}},
         {{"nro_cont", FT::FixedChar, 12}, {"cod_empl", FT::Float}, {"nom_empl", FT::FixedChar, 25},
          {"ape_empl", FT::FixedChar, 40}}},

        {&M::QryNmEntid, "QryNmEntid", {}, {}, {}},
        {&M::QryRepConc, "QryRepConc",
         {"SELECT COD_CONC, NAT_TRAN, SUM(VAL_TRAN) AS VAL_TRAN", "FROM NM_MOVSE", "GROUP BY COD_CONC, NAT_TRAN"}, {}, {}},
        {&M::QryRepCuen, "QryRepCuen",
         {"select CUE_CODI, nom_cuen, NAT_TRAN, VAL_TRAN ", " from NM_MOVSE M, nm_ctaco C ",
          " where M.COD_EMPR = C.cod_empr", "  and M.CUE_CODI = C.cod_cuen"},
         {},
         {{"CUE_CODI", FT::FixedChar, 16}, {"nom_cuen", FT::FixedChar, 60}, {"NAT_TRAN", FT::FixedChar, 1},
          {"VAL_TRAN", FT::Float}}},
        {&M::QryNmConce1, "QryNmConce1",
         {"select cod_conc, nom_conc from nm_conce", "where cod_empr = :codempr", "  and cod_conc = :codconc"},
         {{"codempr", FT::SmallInt}, {"codconc", FT::SmallInt}}, kConceFields},
        {&M::QryNmBepro1, "QryNmBepro1",
         {"select cod_prov, nom_prov", "from nm_bepro", "where cod_empr = :codempr", "  and cod_prov = :codprov",
          "  and ind_prov = :indprov"},
         {{"codempr", FT::SmallInt}, {"codprov", FT::SmallInt}, {"indprov", FT::String}},
         {{"cod_prov", FT::SmallInt}, {"nom_prov", FT::FixedChar, 40}}},
        {&M::QryNmCtaco1, "QryNmCtaco1",
         {"select cod_cuen, nom_cuen", "from nm_ctaco", "where cod_empr = :codempr", "  and cod_cuen = :codcuen"},
         {{"codempr", FT::SmallInt}, {"codcuen", FT::String}}, kCtacoFields},
        // ARBCODI is declared untyped; the engine has no untyped parameter,
        // so it starts as text and a typed assignment sets its type.
        {&M::QryIcArbCc1, "QryIcArbCc1", oneNodeLines('3'), {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}},
         kTreeFields},
        {&M::QryGnCcost1, "QryGnCcost1",
         {"select cod_ccos, nom_ccos", "from gn_ccost", "where cod_empr = :codempr", "  and cod_ccos = :codccos"},
         {{"codempr", FT::SmallInt}, {"codccos", FT::SmallInt}}, kCcostFields},
        {&M::QryNmSapCo1, "QryNmSapCo1",
         {"select a.nom_ccos", "from gn_ccost a, nm_sapco b", "where a.cod_empr = b.cod_empr",
          "  and a.cod_ccos = b.cod_ccos ", "  and a.cod_empr = :codempr", "  and b.cod_csap = :codccos"},
         {{"codempr", FT::SmallInt}, {"codccos", FT::String}}, {{"nom_ccos", FT::FixedChar, 90}}},
        {&M::QryIcArbSu1, "QryIcArbSu1", oneNodeLines('2'), {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}},
         kTreeFields},
        {&M::QryIcArbPr1, "QryIcArbPr1", oneNodeLines('4'), {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}},
         kTreeFields},
        {&M::QryGnTerce1, "QryGnTerce1",
         {"select cod_terc, nom_terc, ape_terc from gn_terce", "where cod_empr = :codempr", "  and cod_terc = :codterc"},
         {{"codempr", FT::SmallInt}, {"codterc", FT::Float}}, kTerceFields},
        {&M::QryIcArbAr1, "QryIcArbAr1", oneNodeLines('1'), {{"CODEMPR", FT::SmallInt}, {"ARBCODI", FT::String}},
         kTreeFields},
    };
}

} // namespace

const QList<DataSetDecl>& dataSetDeclarations()
{
    static const QList<DataSetDecl> declarations = buildDeclarations();
    return declarations;
}

QString providerFor(const QString& dataSetName)
{
    return QStringLiteral("DtsP") + dataSetName.mid(3);
}

SClientDataSet* createDataSet(QObject* owner, const DataSetDecl& decl)
{
    auto* dataSet = new SClientDataSet(owner);
    dataSet->setObjectName(decl.name);
    dataSet->SetProviderName(providerFor(decl.name));
    dataSet->Company = 0;
    dataSet->SAuditFields = false;
    dataSet->SetSQL(decl.sql);
    for (const ParamDecl& param : decl.params)
        dataSet->Params().CreateParam(param.type, param.name);
    for (const dataset::FieldDeclaration& field : decl.fields)
        dataSet->AddField(field);
    return dataSet;
}

} // namespace dmovs
