#pragma once
// A test fixture for the movement report: an in-memory server with the
// movement and company providers, the movement dataset with its printed
// fields and stand-in description fields, the company list with a logo,
// and the report over both for company 2 and user "ADMIN".

#include "data/RptNmDmovs.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QVariantMap>

namespace movement_fixture {

// One movement: every printed field has a value; overrides replace some.
QVariantList movementRow(const QVariantMap& overrides = {});

struct MovementFixture {
    MovementFixture();

    // Opens the movements the server holds, replacing what the dataset held.
    void openMovements(const QList<QVariantList>& rows);
    void openMovements(int count);   // count rows that differ in COD_EMPL and MOV_DESC

    static QByteArray pngLogo();

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet movements{server, QStringLiteral("DtsPNmDmovs")};
    testing_support::MemoryDataSet companies{server, QStringLiteral("DtsPGnEmpre")};
    int company = 2;
    QString user = QStringLiteral("ADMIN");
    RptNmDmovs report{movements, companies, {[this] { return user; }, [this] { return company; }}};
};

} // namespace movement_fixture
