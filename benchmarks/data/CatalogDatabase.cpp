/*
 * Builds the benchmarks' SQLite file on the first call and returns the path of the finished file
 * on later ones. Every row is computed from its index, so each build writes the same catalog and
 * movement rows. The movements take their codes from the same helpers, bases and counts as the
 * catalogs, which is what gives each code a catalog row to match; change a range in one place and
 * the other must follow.
 */
#include "benchmarks/data/CatalogDatabase.h"

#include "db/CreateDatabase.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/SchemaText.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace benchdata {
namespace {


// Calls row with 0 to count - 1; each list it returns must hold its values in the order of
// columns.
void load(db::DatabaseWriter& writer, const char* table, const QStringList& columns, int count,
          const std::function<QVariantList(int)>& row)
{
    writer.startRows(QLatin1String(table), columns);
    for (int i = 0; i < count; ++i)
        writer.row(row(i));
    writer.endRows();
}

// Zero padding keeps the codes at a fixed width: account(42) is 5105000042 and node(7) is N0007.
QString account(int i) { return QStringLiteral("5105%1").arg(i, 6, 10, QLatin1Char('0')); }
QString node(int i) { return QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')); }

void writeCatalogs(db::DatabaseWriter& writer)
{
    const int c = kCompany;
    load(writer, "GN_EMPRE", {"COD_EMPR", "NOM_EMPR", "INI_EMPR"}, 1, [&](int) { return QVariantList{c, "Grande", "GRANDE"}; });
    load(writer, "NM_PARIC", {"COD_EMPR", "REL_CCOS"}, 1, [&](int) { return QVariantList{c, "N"}; });
    load(writer, "NM_CONCE", {"COD_EMPR", "COD_CONC", "NOM_CONC"}, 300,
         [&](int i) { return QVariantList{c, i + 1, QStringLiteral("CONCEPTO %1").arg(i + 1)}; });
    // Two rows share each code, one of each kind: i = 0 gives code 1 with A, i = 1 gives code 1
    // with P.
    load(writer, "NM_BEPRO", {"COD_EMPR", "COD_PROV", "IND_PROV", "NOM_PROV"}, 200, [&](int i) {
        return QVariantList{c, i / 2 + 1, i % 2 ? "P" : "A", QStringLiteral("ENTIDAD %1").arg(i)};
    });
    load(writer, "NM_CTACO", {"COD_EMPR", "COD_CUEN", "NOM_CUEN"}, kAccounts,
         [&](int i) { return QVariantList{c, account(i), QStringLiteral("CUENTA CONTABLE NUMERO %1").arg(i)}; });
    load(writer, "GN_CCOST", {"COD_EMPR", "COD_CCOS", "NOM_CCOS"}, 500,
         [&](int i) { return QVariantList{c, i + 1, QStringLiteral("CENTRO DE COSTO %1").arg(i + 1)}; });
    load(writer, "NM_SAPCO", {"COD_EMPR", "COD_CSAP", "COD_CCOS"}, 500,
         [&](int i) { return QVariantList{c, QStringLiteral("SAP%1").arg(i + 1), i + 1}; });
    // 200 nodes, each under TAR_CODI 1 to 4: i = 5 gives ARB_CONT 2, node N0001 and TAR_CODI 2.
    load(writer, "IC_ARBOL", {"EMP_CODI", "ARB_CONT", "ARB_CODI", "ARB_NOMB", "TAR_CODI"}, 800, [&](int i) {
        return QVariantList{c, i / 4 + 1, node(i / 4), QStringLiteral("NODO %1 DEL ARBOL %2").arg(i / 4).arg(i % 4 + 1), i % 4 + 1};
    });
    load(writer, "GN_TERCE", {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"}, kThirdParties, [&](int i) {
        return QVariantList{c, 800000000.0 + i, QStringLiteral("NOMBRE %1").arg(i), QStringLiteral("APELLIDO %1").arg(i)};
    });
    load(writer, "BI_EMPLE", {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL"}, kEmployees, [&](int i) {
        return QVariantList{c, 1000000.0 + i, QStringLiteral("EMPLEADO %1").arg(i), QStringLiteral("APELLIDOS %1").arg(i)};
    });
    load(writer, "NM_CONTR", {"COD_EMPR", "COD_EMPL", "NRO_CONT"}, kEmployees,
         [&](int i) { return QVariantList{c, 1000000.0 + i, QStringLiteral("C%1").arg(i)}; });
}

void writeMovements(db::DatabaseWriter& writer)
{
    load(writer, "NM_DMOVS",
         {"COD_EMPR", "COD_EMPL", "FEC_PROC", "COD_CONC", "CUE_CODI", "COD_CCOS", "ARB_CSUC", "ARB_CPRO", "ARB_CARE",
          "TIP_APLI", "COD_TERC", "VAL_TRAN", "NAT_TRAN", "EST_MOVI", "EMP_CODI"},
         kMovements, [](int i) {
             // Each modulus is the size of the catalog it points into. For i = 12345: employee
             // 1002345, concept 46, account 5105002345, cost centre 346, nodes N0145, N0146 and
             // N0147.
             return QVariantList{kCompany, 1000000.0 + i % kEmployees, "2024-01-31 00:00:00", i % 300 + 1,
                                 account(i % kAccounts), QString::number(i % 500 + 1), node(i % 200), node((i + 1) % 200),
                                 node((i + 2) % 200), "N", 800000000.0 + i % kThirdParties, 1000.0 + i, "D", "N",
                                 kCompany};
         });
}

} // namespace

QString catalogDatabase()
{
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/bench-data");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/catalogo-grande.sqlite");
    // Existence is the only test, so a change to the schema or the rows takes effect only after
    // the old file is deleted.
    if (QFile::exists(path))
        return path;
    // Built under another name, so an interrupted run leaves nothing that the test above would
    // take for a finished database.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        const std::unique_ptr<db::DatabaseWriter> writer = db::openWriter(partial, true);
        writer->begin();
        writer->script(appserver::schemaText() + QLatin1Char('\n') + appserver::historyTableText());
        writeCatalogs(*writer);
        writeMovements(*writer);
        // Created after the bulk load, so the inserts above do not fire them.
        db::writeHistoryTriggers(*writer);
        writer->commit();
        db::grantUser(*writer, kUser, kPassword, {kCompany});
    }
    QFile::remove(partial + QStringLiteral("-wal"));
    QFile::remove(partial + QStringLiteral("-shm"));
    QFile::rename(partial, path);
    return path;
}

} // namespace benchdata
