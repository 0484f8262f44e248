// A company switch that fails at one of its steps, through the host's window
// with the real module: the table each step reads is renamed while the host
// runs, one at a time, and the clerk chooses company 5 from company 3. The
// error is shown, and the selector, the globals, the company record, the
// catalog, the movements and a new movement all stay on company 3, or are
// closed when company 3's could not be read again either; with the table
// back, the same choice switches.

#include "framework/kit/TZNavegador.h"
#include "framework/norma/Application.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/session/ClerkSession.h"
#include "platform/dataset/Field.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/HostDriver.h"

#include <QComboBox>
#include <QMessageBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testing_support::DemoDatabase;
using testing_support::HostDriver;

// The module's lookup catalog, as its data module holds it.
QList<dataset::DataSet*> catalog()
{
    QList<dataset::DataSet*> found;
    for (QObject* component : Application->components())
        if (component->objectName() == QLatin1String("DtmNmDmovs"))
            for (const char* name : {"QryNmParIC", "QryNmConce", "QryNmBepro", "QryNmCtaco", "QryIcArbCc", "QryGnCcost",
                                     "QryNmSapCo", "QryIcArbSu", "QryIcArbPr", "QryIcArbAr", "QryGnTerce"})
                if (auto* lookup = component->findChild<dataset::DataSet*>(QLatin1String(name)))
                    found << lookup;
    return found;
}

void chooseCompanyBelow(HostDriver& host)
{
    auto* selector = host.find<QComboBox>("cmbEmpresa");
    selector->setFocus();
    host.press(Qt::Key_Down);
    host.settle();
}

// What the screen shows is all of one company: closed pieces show none.
void expectAllOnCompany(HostDriver& host, int company)
{
    const QString code = QString::number(company);
    EXPECT_EQ(Application->Tag, company);
    EXPECT_EQ(gStCodiEmpr, code);
    EXPECT_EQ(host.find<QComboBox>("cmbEmpresa")->currentIndex(), company == 3 ? 0 : 1) << "the selector";
    session::ClerkSession& session = *Application->Session();
    if (session.companyRecord().Active()) {
        EXPECT_EQ(session.companyRecord().FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), company);
    }
    const QList<dataset::DataSet*> lookups = catalog();
    EXPECT_EQ(lookups.size(), 11);
    for (dataset::DataSet* lookup : lookups)
        if (lookup->Active()) {
            EXPECT_EQ(lookup->Params()[0].Value().toInt(), company) << lookup->objectName().toStdString();
        }
    dataset::DataSet& movements = *session.movements();
    if (!movements.Active())
        return;
    for (int row = 0; row < movements.RecordCount(); ++row)
        ASSERT_EQ(movements.RecordValue(row, movements.FieldByName(QStringLiteral("COD_EMPR"))).toInt(), company);
    host.click(host.find<TZNavegador>("ZNvgdrFrm")->button(TZNavegador::nbInsert));
    EXPECT_EQ(movements.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), company) << "a new movement";
    host.click(host.find<TZNavegador>("ZNvgdrFrm")->button(TZNavegador::nbCancel));
    EXPECT_FALSE(session.hasPendingChanges());
}

TEST(HostWindowCompanySwitchTest, ATableAStepReadsRenamedWhileTheHostRunsLeavesEverythingOnTheCompanyBefore)
{
    DemoDatabase database;
    database.execute(QStringLiteral("UPDATE NM_DMOVS SET EST_MOVI = 'N'"));
    // In the order of the steps that read them.
    const char* const tables[] = {"GN_PROGR", "GN_EMPRE", "NM_PARIC", "NM_CONCE", "NM_BEPRO", "NM_CTACO",
                                  "IC_ARBOL", "GN_CCOST", "NM_SAPCO", "GN_TERCE", "NM_DMOVS"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        HostDriver host(database);
        ASSERT_TRUE(host.start());
        ASSERT_EQ(Application->Tag, 3);
        const QString name = QString::fromLatin1(table);
        database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_APARTE").arg(name));
        QString shown;
        int selectorWhileShown = -1;
        host.whenDialog([&](QWidget& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown = box ? box->text() : dialog.windowTitle();
            selectorWhileShown = host.find<QComboBox>("cmbEmpresa")->currentIndex();
            host.screenshot(QStringLiteral("switch-failed-") + name);
            host.press(Qt::Key_Return);
        });
        chooseCompanyBelow(host);
        EXPECT_TRUE(shown.contains(QLatin1String("No se pudo cambiar a la empresa 5"))) << shown.toStdString();
        // A table company 3 needs as well cannot be read again: its movements close rather than
        // show names from no catalog; the screen's own steps keep what they showed.
        const bool viewStep = name == QLatin1String("GN_PROGR");
        EXPECT_EQ(shown.contains(QLatin1String("sigue en la empresa 3")), viewStep) << shown.toStdString();
        EXPECT_EQ(Application->Session()->movements()->Active(), viewStep);
        EXPECT_EQ(selectorWhileShown, 0) << "the selector names company 3 while the error is shown";
        expectAllOnCompany(host, 3);

        database.execute(QStringLiteral("ALTER TABLE %1_APARTE RENAME TO %1").arg(name));
        chooseCompanyBelow(host);
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
        expectAllOnCompany(host, 5);
        EXPECT_TRUE(Application->Session()->movements()->Active());
    }
}

} // namespace
