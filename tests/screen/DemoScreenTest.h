#pragma once
// A fixture for tests of the movement screen: a demo database of company 3
// in a temporary folder, the framework globals signed in on it, and the
// session, data module, screen, shared query module and capture dialog
// created and joined as the module's start joins them.

#include "capture/Captura.h"
#include "data/DtmNmDmovs.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "module/ModuleJoints.h"
#include "screen/FrmNmDmovs.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class DemoScreenTest : public testing::Test {
protected:
    // The demo database with `movements` movements, and the start's texts naming it.
    void signInToDemo(int movements)
    {
        ASSERT_TRUE(dir.isValid());
        servertest::createDemo(file, movements);
        gStProtocolo = QStringLiteral("DCOM");
        gStAliasCnx = QStringLiteral("ZELVAR");
        gStParSrv = file;
        gStParUsu = QStringLiteral("demo");
        gStParPas = servertest::kPassword;
        gStParEmp = QStringLiteral("3");
        gStParHpv.clear();
    }

    void createParts()
    {
        session = std::make_unique<session::ClerkSession>();
        Application->CreateForm(data);
        joinDataToSession(*data, *session);
        Application->CreateForm(screen, *data, *session);
        joinScreenToData(*screen, *data);
        Application->CreateForm(DtmGnLibre);
        Application->CreateForm(Captura);
    }

    void destroyParts()
    {
        delete Captura;
        delete DtmGnLibre;
        delete screen;
        delete data;
        session.reset();
    }

    void TearDown() override { destroyParts(); }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
    std::unique_ptr<session::ClerkSession> session;
    TDtmNmDmovs* data = nullptr;
    TFrmNmDmovs* screen = nullptr;
};
