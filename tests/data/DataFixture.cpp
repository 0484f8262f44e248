#include "tests/data/DataFixture.h"

#include "db/CreateDatabase.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/ServerFactory.h"

namespace datatest {
namespace {

// A row holds one value for each name in columns, in the same order.
struct TableRows {
    const char* table;
    QStringList columns;
    QList<QVariantList> rows;
};

QList<TableRows> fixtureRows()
{
    // With one blank between them the two make 46 + 1 + 37 = 84 characters, enough to show where a
    // composed name is cut.
    const QString longName = QStringLiteral("Nombre de tercero bastante largo para el campo");   // 46
    const QString longSurname = QStringLiteral("Apellido de tercero muy largo tambien");          // 37
    // Codes recur under several companies: concept 10 exists for 3, 5 and 7, so a lookup that
    // forgets the company finds a wrong name instead of nothing. N01 recurs inside company 7 too,
    // once for each TAR_CODI from 1 to 4.
    return {
        {"GN_EMPRE", {"COD_EMPR", "NOM_EMPR", "INI_EMPR"},
         {{3, "Empresa Tres", "EMP3"}, {5, "Empresa Cinco", "EMP5"}, {7, "Empresa Siete", "EMP7"}}},
        {"NM_PARIC", {"COD_EMPR", "REL_CCOS"}, {{3, "S"}, {7, "N"}}},
        {"NM_CONCE", {"COD_EMPR", "COD_CONC", "NOM_CONC"},
         {{7, 10, "Sueldo basico"}, {3, 10, "Sueldo de la tres"}, {5, 10, "Sueldo de la cinco"}}},
        {"NM_BEPRO", {"COD_EMPR", "COD_PROV", "IND_PROV", "NOM_PROV"},
         {{7, 10, "A", "Caja de compensacion"}, {7, 10, "P", "Provision de cesantias"}, {7, 11, "P", "Solo provision"}}},
        {"NM_CTACO", {"COD_EMPR", "COD_CUEN", "NOM_CUEN"},
         {{7, "1105", "Caja general"}, {7, "caja", "Cuenta en minusculas"}, {3, "1105", "Caja de la tres"}}},
        {"GN_CCOST", {"COD_EMPR", "COD_CCOS", "NOM_CCOS"},
         {{7, 5, "Centro cinco"}, {7, -7, "Centro negativo"}, {3, 5, "Centro cinco de la tres"},
          {3, 8, "Centro ocho de la tres"}, {5, 5, "Centro cinco de la cinco"}}},
        {"NM_SAPCO", {"COD_EMPR", "COD_CSAP", "COD_CCOS"}, {{3, "SAP-08", 8}, {3, "5", 8}}},
        {"IC_ARBOL", {"EMP_CODI", "ARB_CONT", "ARB_CODI", "ARB_NOMB", "TAR_CODI"},
         {{7, 1, "N01", "Sucursal norte", 2}, {7, 2, "N01", "Proyecto norte", 4}, {7, 3, "N01", "Area norte", 1},
          {7, 4, "N01", "Centro del arbol", 3}, {3, 1, "N01", "Sucursal de la tres", 2}}},
        {"GN_TERCE", {"COD_EMPR", "COD_TERC", "NOM_TERC", "APE_TERC"},
         {{7, 900.0, "  Ana  ", "  Perez  "}, {7, 901.0, "", " Gomez"}, {7, 902.0, "Solo nombre ", ""},
          {7, 903.0, "", ""}, {7, 904.0, longName, longSurname}, {3, 905.0, "De la tres", "Tercero"}}},
        {"BI_EMPLE", {"COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL"},
         {{7, 100.0, "Luis", "Rodriguez de la Santisima Trinidad"}, {7, 0.0, "Cero", "Sin identificacion"},
          {3, 100.0, "Luis de la tres", "Otro"}}},
        {"NM_CONTR", {"COD_EMPR", "COD_EMPL", "NRO_CONT"},
         {{7, 100.0, "C-1"}, {7, 100.0, "C-2"}, {7, 0.0, "C-0"}, {3, 100.0, "T-1"}}},
        {"NM_DMOVS",
         {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "FEC_PROC", "COD_CONC", "TIP_APLI", "EST_MOVI",
          "NAT_TRAN", "VAL_TRAN", "EMP_CODI"},
         {{"otro", "2024-01-05 08:00:00", "A", 7, 100.0, "2024-01-05 00:00:00", 10, "N", "N", "D", 1500.0, 7},
          {"otro", "2024-01-06 08:00:00", "A", 7, 100.0, "2024-01-06 00:00:00", 10, "A", "S", "C", 200.0, 7},
          {"otro", "2024-01-07 08:00:00", "A", 7, QVariant(), "2024-01-07 00:00:00", 10, QVariant(), QVariant(), "D",
           300.0, 7},
          {"otro", "2024-01-08 08:00:00", "A", 3, 100.0, "2024-01-08 00:00:00", 10, "N", "N", "D", 50.0, 3}}},
    };
}

} // namespace

void createFixtureDatabase(const QString& path)
{
    const std::unique_ptr<db::DatabaseWriter> writer = db::openWriter(path, true);
    // Schema and rows share one transaction, and the schema goes first because the rows need its
    // tables.
    writer->begin();
    writer->script(appserver::sqliteSchemaText());
    for (const TableRows& table : fixtureRows()) {
        writer->startRows(QLatin1String(table.table), table.columns);
        for (const QVariantList& row : table.rows)
            writer->row(row);
        writer->endRows();
    }
    writer->commit();
    db::grantUser(*writer, kUser, kPassword, {3, 5, 7});
}

std::unique_ptr<dataset::ServerInterface> openServer(const QString& path)
{
    appserver::ConnectParams params;
    params.server = path;
    params.user = kUser;
    params.password = kPassword;
    return appserver::openAppServer(params);
}

ScreenStandIn::ScreenStandIn()
    : DCOMCnction(new SDCOMConnection(this)), CdsGnEmpre(new SClientDataSet(this))
{
    CdsGnEmpre->setObjectName(QStringLiteral("CdsGnEmpre"));
    // Nothing is opened here: the connection has no server until Session attaches one.
    CdsGnEmpre->RemoteServer = DCOMCnction;
    CdsGnEmpre->SetProviderName(QStringLiteral("DtsPTemporal"));
    CdsGnEmpre->SetSQL({QStringLiteral("SELECT COD_EMPR, INI_EMPR FROM GN_EMPRE")});
}

Session::Session(const QString& databasePath)
{
    Application->CreateForm(dtm);
    Application->CreateForm(screen);
    // Both forms must exist by now, since the module takes the connection and the company list out
    // of the screen.
    dtm->joinConnection(*screen->DCOMCnction, *screen->CdsGnEmpre);
    dtm->joinScreen(screen);
    // Connected before any movement is opened, so the first type shown is recorded as well.
    QObject::connect(dtm, &TDtmNmDmovs::movementTypeShown, screen, &ScreenStandIn::Refrescar);
    screen->DCOMCnction->attach(openServer(databasePath));
    libre = new TDtmGnLibre();
}

Session::~Session()
{
    delete libre;
    // The module lets go of the screen before the screen is deleted. A test that has already
    // deleted it sets the pointer to null, which makes the next delete do nothing.
    dtm->joinScreen(nullptr);
    delete screen;
    delete dtm;
}

void Session::switchCompany(int company)
{
    Application->Tag = company;
    for (SClientDataSet* catalog : dtm->LookupCatalog())
        libre->ReConsultar(*catalog, {company});
}

} // namespace datatest
