// The provider table: names, default statements and resolved tables.
#include "platform/appserver/Providers.h"

#include "platform/rtl/Exception.h"

#include <QHash>
#include <QStringList>

namespace appserver {

namespace {

// One provider as the table below writes it, filled by position. The defaults let a row stop after
// its lines, which makes a provider with no table to resolve changes to.
struct ProviderRow {
    const char* name;
    QStringList lines;
    const char* table = "";
    const char* keyColumn = "";
    const char* ownerColumn = "";
    bool ownRowsOnly = false;
    QStringList stamped;
};

// The type is pasted into the SQL text and not bound, so it must stay a literal of this file. With
// "3" and oneNode the condition reads TAR_CODI = 3 and a last line asks for ARB_CODI = :ARBCODI;
// without oneNode the whole tree of that type is read.
QStringList arbolLines(const char* type, bool oneNode)
{
    QStringList lines{QStringLiteral("SELECT * FROM IC_ARBOL"), QStringLiteral("WHERE EMP_CODI = :CODEMPR"),
                      QStringLiteral("  AND TAR_CODI = ") + QLatin1String(type)};
    if (oneNode)
        lines << QStringLiteral("  AND ARB_CODI = :ARBCODI");
    return lines;
}

Provider provider(const QString& name, const QStringList& lines, const char* table = "", const char* keyColumn = "",
                  const char* ownerColumn = "", bool ownRowsOnly = false, const QStringList& stamped = {})
{
    // The order follows the members of Provider. Table, key column and owner column are all
    // strings, so swapping two of them would still compile. The statement is derived from the
    // lines here and nowhere else: two lines become one text with a single CR LF between them, and
    // no lines give an empty statement.
    return {name, lines, lines.join(QStringLiteral("\r\n")), QLatin1String(table), QLatin1String(keyColumn),
            QLatin1String(ownerColumn), ownRowsOnly, stamped};
}

// The history of the movements, newest change first; the company is
// checked against the user's grants like any other.
QStringList historyLines(const char* condition)
{
    // The condition lands between WHERE and ORDER BY, so it must be a whole clause that begins
    // with AND. The company parameter has to keep the name in kCompanyParam, as the server finds
    // the company to check by it. ID_HMOV gives the rows of one NRO_CAMB a fixed order.
    return {QStringLiteral("SELECT ID_HMOV, NRO_CAMB, ID_DMOV, COD_EMPR, HIS_OPER, HIS_CAMP, HIS_ANTE, HIS_NUEV, HIS_USUA, HIS_HORA"),
            QStringLiteral("FROM NM_HMOVS"), QStringLiteral("WHERE COD_EMPR = :PSM_COD_EMPR"), QLatin1String(condition),
            QStringLiteral("ORDER BY NRO_CAMB DESC, ID_HMOV")};
}

// The common first line of the two company providers. DtsPGnEmpre goes on with a line that starts
// with a comma, so this one must end without one. It is set up with the program's other static
// objects, and the table must not be built before that.
const QStringList kCompanyColumns{QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR, E.NIT_EMPR, E.INI_EMPR, E.BMP_REPO")};

QHash<QString, Provider> buildTable()
{
    // DtsPNmDmovs spells out an empty owner and false only to reach the stamped columns behind
    // them. An owner column alone does not limit which rows may be changed: DtsPGnNotas names
    // ACT_USUA but leaves ownRowsOnly false, while DtsPGnColor sets it, so only the user's own
    // colours can be touched.
    const ProviderRow rows[] = {
        {"DtsPNmDmovs", {"SELECT * FROM NM_DMOVS"}, "NM_DMOVS", "ID_DMOV", "", false, {"ACT_USUA", "ACT_HORA", "ACT_ESTA"}},
        // One movement's changes, and a company's over a period (from DESDE, before HASTA).
        {"DtsPNmHmovs", historyLines("  AND ID_DMOV = :ID_DMOV")},
        {"DtsPNmHmovsEmpresa", historyLines("  AND HIS_HORA >= :DESDE AND HIS_HORA < :HASTA")},
        {"DtsPNmConce", {"select cod_conc, nom_conc from nm_conce", "where cod_empr = :codempr"}},
        {"DtsPGnCcost", {"select cod_ccos, nom_ccos", "from gn_ccost", "where cod_empr = :codempr"}},
        {"DtsPGnTerce", {"select cod_terc, nom_terc, ape_terc from gn_terce", "where cod_empr = :codempr"}},
        {"DtsPNmCtaco", {"select cod_cuen, nom_cuen", "from nm_ctaco", "where cod_empr = :codempr"}},
        {"DtsPNmParIC", {"SELECT REL_CCOS", "FROM NM_PARIC", "WHERE COD_EMPR = :CODEMPR"}},
        {"DtsPNmSapCo", {"select b.cod_csap, a.nom_ccos", "from gn_ccost a, nm_sapco b",
                         "where a.cod_empr = b.cod_empr", "  and a.cod_ccos = b.cod_ccos ",
                         "  and a.cod_empr = :codempr"}},
        {"DtsPNmBepro", {"select cod_prov, ind_prov, nom_prov", "from nm_bepro", "where cod_empr = :codempr"}},
        {"DtsPBiEmple", {"select b.nro_cont, a.cod_empl, a.ape_empl, a.nom_empl", "from   bi_emple a, nm_contr b",
                         "where a.cod_empr = b.cod_empr ", "    and a.cod_empl = b.cod_empl ",
                         "    and a. cod_empr = :pcodempr", "    and a.cod_empl = :pcodempl"}},
        {"DtsPNmEntid", {}},
        {"DtsPRepConc", {"SELECT COD_CONC, NAT_TRAN, SUM(VAL_TRAN) AS VAL_TRAN", "FROM NM_MOVSE",
                         "GROUP BY COD_CONC, NAT_TRAN"}},
        {"DtsPRepCuen", {"select CUE_CODI, nom_cuen, NAT_TRAN, VAL_TRAN ", " from NM_MOVSE M, nm_ctaco C ",
                         " where M.COD_EMPR = C.cod_empr", "  and M.CUE_CODI = C.cod_cuen"}},
        {"DtsPNmConce1", {"select cod_conc, nom_conc from nm_conce", "where cod_empr = :codempr",
                          "  and cod_conc = :codconc"}},
        {"DtsPNmBepro1", {"select cod_prov, nom_prov", "from nm_bepro", "where cod_empr = :codempr",
                          "  and cod_prov = :codprov", "  and ind_prov = :indprov"}},
        {"DtsPNmCtaco1", {"select cod_cuen, nom_cuen", "from nm_ctaco", "where cod_empr = :codempr",
                          "  and cod_cuen = :codcuen"}},
        {"DtsPGnCcost1", {"select cod_ccos, nom_ccos", "from gn_ccost", "where cod_empr = :codempr",
                          "  and cod_ccos = :codccos"}},
        {"DtsPNmSapCo1", {"select a.nom_ccos", "from gn_ccost a, nm_sapco b", "where a.cod_empr = b.cod_empr",
                          "  and a.cod_ccos = b.cod_ccos ", "  and a.cod_empr = :codempr",
                          "  and b.cod_csap = :codccos"}},
        {"DtsPGnTerce1", {"select cod_terc, nom_terc, ape_terc from gn_terce", "where cod_empr = :codempr",
                          "  and cod_terc = :codterc"}},
        // Free statements of the pick lists and of the query-by-example editor.
        {"DtsPTemporal", {}},
        {"DtsPError", {}},
        // The user's companies, with the user's type, for the company selector and the report heading.
        {"DtsPGnEmpre", kCompanyColumns + QStringList{"     , S.USU_TIPO", "FROM GN_EMPRE E, GN_USEMP U, GN_USUAR S",
                         "WHERE U.COD_EMPR = E.COD_EMPR AND U.USU_CODI = :ZS_USUARIO",
                         "  AND S.USU_CODI = U.USU_CODI", "ORDER BY E.COD_EMPR"}},
        {"DtsPGnEmpr", kCompanyColumns + QStringList{"FROM GN_EMPRE E", "WHERE E.COD_EMPR = :PSM_COD_EMPR"}},
        {"DtsPGnUempr", {"SELECT USU_CODI, COD_EMPR FROM GN_USEMP", "WHERE USU_CODI = :ZS_USUARIO"}},
        {"DtsPGnColor", {"SELECT * FROM GN_COLOR", "WHERE USU_CODI = :ZS_USUARIO"}, "GN_COLOR", "ID_COLO",
         "USU_CODI", true},
        {"DtsPGnNotas", {"SELECT * FROM GN_NOTAS", "WHERE COD_EMPR = :CODEMPR"}, "GN_NOTAS", "ID_NOTA", "ACT_USUA"},
    };
    QHash<QString, Provider> table;
    // Each under its own spelling too, which the datasets use: most lookups need no upper-case copy.
    const auto add = [&table](const QString& name, const Provider& provider) {
        // "DtsPNmConce" is stored under "DTSPNMCONCE" and then as written. Two providers whose
        // names differ only in case would share the upper-case key, and the later would replace
        // the earlier there.
        table.insert(name.toUpper(), provider);
        table.insert(name, provider);
    };
    for (const ProviderRow& row : rows) {
        const QString name = QLatin1String(row.name);
        add(name, provider(name, row.lines, row.table, row.keyColumn, row.ownerColumn, row.ownRowsOnly, row.stamped));
    }
    // Four tree types, each with a provider for the whole tree and one, its name ending in 1, for
    // a single node. The type is text because arbolLines joins it to the statement.
    const struct { const char* name; const char* type; bool oneNode; } trees[] = {
        {"DtsPIcArbPr", "4", false}, {"DtsPIcArbSu", "2", false}, {"DtsPIcArbAr", "1", false},
        {"DtsPIcArbCc", "3", false}, {"DtsPIcArbCc1", "3", true}, {"DtsPIcArbSu1", "2", true},
        {"DtsPIcArbPr1", "4", true}, {"DtsPIcArbAr1", "1", true},
    };
    for (const auto& tree : trees) {
        const QString name = QLatin1String(tree.name);
        // No table or key column is passed, so the trees are read-only.
        add(name, provider(name, arbolLines(tree.type, tree.oneNode)));
    }
    return table;
}

} // namespace

// The reference points into a table that lives until the program ends and is not changed once
// built, so callers may keep it.
const Provider& providerNamed(const QString& name)
{
    // Built on the first call; C++ lets one thread build it while others that arrive meanwhile
    // wait.
    static const QHash<QString, Provider> table = buildTable();
    auto found = table.constFind(name);
    // Only a spelling other than the declared one gets here: "dtspnmconce" misses above and is
    // found as "DTSPNMCONCE".
    if (found == table.constEnd())
        found = table.constFind(name.toUpper());
    // Still nothing after both lookups: raising here keeps the end iterator from being
    // dereferenced below.
    if (found == table.constEnd())
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el proveedor \"%1\"").arg(name));
    return *found;
}

} // namespace appserver
