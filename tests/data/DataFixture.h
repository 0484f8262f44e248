#pragma once
// Fixtures of the data module tests: a small SQLite database made for the
// record rules and the description fields, a stand-in for the movement
// screen that records what the data module asks and tells it, and a
// session that joins the data module to the stand-in's connection, company
// list and screen, and reloads the catalog as a company switch does.

#include "data/DtmNmDmovs.h"
#include "data/MovementScreen.h"
#include "platform/dataset/ServerInterface.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class SClientDataSet;
class SDCOMConnection;
class TDtmGnLibre;

namespace datatest {

inline const QString kUser = QStringLiteral("prueba");
inline const QString kPassword = QStringLiteral("clave de prueba");

// Companies 3 (REL_CCOS "S"), 5 (no NM_PARIC row) and 7 ("N"), each with
// rows that only it holds, and movements of company 7.
void createFixtureDatabase(const QString& path);

std::unique_ptr<dataset::ServerInterface> openServer(const QString& path);

// A connection and company list as the session has them, and the screen's
// side of the data module's joint: the user it is asked for and the
// movement types it is told of.
class ScreenStandIn : public QObject, public MovementScreen {
    Q_OBJECT

public:
    ScreenStandIn();

    QString CodiUsua() override { ++userCodeCalls; return userCode; }
    void Refrescar(const QString& pStTipApli) { refreshed << pStTipApli; }

    SDCOMConnection* DCOMCnction;
    SClientDataSet* CdsGnEmpre;
    QString userCode = QStringLiteral("ana");
    QStringList refreshed;
    int userCodeCalls = 0;
};

// The data module, then the screen, owned by the application and joined as
// the module joins them; the connection opened on the database.
class Session {
public:
    explicit Session(const QString& databasePath);
    ~Session();

    void switchCompany(int company);   // the catalog reload of a company switch

    TDtmNmDmovs* dtm = nullptr;
    ScreenStandIn* screen = nullptr;
    TDtmGnLibre* libre = nullptr;
};

} // namespace datatest
