#pragma once
// Fixtures of the data module tests: a small SQLite database made for the
// record rules and the description fields, a stand-in for the movement
// screen that records the calls the data module makes by name, and a
// session that starts the data module and the stand-in as the module's
// start does and reloads the catalog as a company switch does.

#include "data/DtmNmDmovs.h"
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

// Named as the screen, with the screen's connection and company list, and
// the two operations the data module calls.
class ScreenStandIn : public QObject {
    Q_OBJECT

public:
    ScreenStandIn();

    Q_INVOKABLE QString CodiUsua() { ++userCodeCalls; return userCode; }
    Q_INVOKABLE void Refrescar(const QString& pStTipApli) { refreshed << pStTipApli; }

    SDCOMConnection* DCOMCnction;
    SClientDataSet* CdsGnEmpre;
    QString userCode = QStringLiteral("ana");
    QStringList refreshed;
    int userCodeCalls = 0;
};

// The data module, then the screen, owned by the application; the screen's
// connection opened on the database.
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
