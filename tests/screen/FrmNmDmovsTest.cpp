// The movement screen started as the module starts it, on a demo SQLite
// database: start-up order, the company switch through a relay of the real
// server that records the related-program call, a failing call that leaves
// the previous company's catalog, the operations found by name, the report
// triggers and the inherited settings.

#include "screen/FrmNmDmovs.h"

#include "capture/Captura.h"
#include "data/DtmNmDmovs.h"
#include "framework/kit/DataSetModel.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZInfoAyuda.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZPField.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "framework/kit/TZsFecha.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "module/ModuleJoints.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Parameters.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/Exception.h"
#include "platform/win/QtTextForms.h"
#include "screen/ConceptCaption.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/screen/DemoScreenTest.h"

#include <QAction>
#include <QCalendarWidget>
#include <QApplication>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The order is part of the expectation: the company switch must ask for these datasets in this
// sequence, QryNmParIC first.
const QStringList kCatalog{"QryNmParIC", "QryNmConce", "QryNmBepro", "QryNmCtaco", "QryIcArbCc", "QryGnCcost",
                           "QryNmSapCo", "QryIcArbSu", "QryIcArbPr", "QryIcArbAr", "QryGnTerce"};

// Forwards to the real server and records what the screen asks of it; the
// related-program call can be made to fail.
class RelayServer : public dataset::ServerInterface {
public:
    // The relay takes over the real server and passes the calls on, so the screen works with real
    // answers while the test watches.
    explicit RelayServer(std::unique_ptr<dataset::ServerInterface> real) : real_(std::move(real)) {}

    QStringList calls;   // providers opened and methods called, in order
    // The arguments as the screen sent them. They are copied before the real call, which may
    // change those passed by reference; answeredArgs holds them afterwards.
    QList<dataset::MethodArg> methodArgs;
    QList<dataset::MethodArg> answeredArgs;
    // May be switched while the relay is attached, so one test can see the failure and then the
    // retry.
    bool failMethod = false;

    void getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                    dataset::RowSink& sink) override
    {
        // The name is noted before the call goes on, so the list keeps the order of the requests
        // even if the real server throws.
        calls << provider;
        real_->getRecords(provider, commandText, params, sink);
    }
    QList<dataset::ChangeResult> applyUpdates(const QString& provider, const dataset::Delta& delta) override
    {
        // Updates pass through without being recorded.
        return real_->applyUpdates(provider, delta);
    }
    void callMethod(const QString& method, QList<dataset::MethodArg>& args) override
    {
        calls << method;
        methodArgs = args;
        // The call is already in the list when it fails, but it never reaches the real server, and
        // answeredArgs keeps what it had.
        if (failMethod)
            throw rtl::Exception(QStringLiteral("El servidor no responde"));
        real_->callMethod(method, args);
        answeredArgs = args;
    }
    dataset::ServerIdentity identity() const override { return real_->identity(); }

private:
    std::unique_ptr<dataset::ServerInterface> real_;
};

// Hands the next modal window to look once it is showing, then closes it.
// With a wanted window, modal windows in front of it are closed first.
// The poll ends with the window, or when the caller deletes it.
QPointer<QTimer> closeNextModal(const std::function<void(QWidget*)>& look, QWidget* wanted = nullptr)
{
    // The timer has no parent. It deletes itself once it has met its window; a caller whose window
    // may not appear deletes it through the returned pointer, which turns null if the timer went
    // first.
    QPointer<QTimer> poll = new QTimer;
    poll->setInterval(10);
    // The timer outlives this function, so the lambda keeps copies. What look itself captured by
    // reference must still be alive when the window comes.
    QObject::connect(poll, &QTimer::timeout, [poll, look, wanted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // A window in front of the wanted one, a message for example, would block it. It is
        // rejected and the timer goes on, so the next tick sees what lies behind.
        if (wanted && modal != wanted) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        // Stopped before look runs: if look processed events, another tick could enter this lambda
        // again for the same window.
        poll->stop();
        poll->deleteLater();
        look(modal);
        // Rejecting the dialog ends its modal loop, which lets the click or key that opened it
        // return to the test.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll->start();
    return poll;
}

// The tests start on company 3 with forty movements and its catalog loaded. The parts come from
// DemoScreenTest, which also destroys them.
class FrmNmDmovsTest : public DemoScreenTest {
protected:
    void SetUp() override
    {
        signInToDemo(40);
        createParts();
        // The company change is run here once, so that each test starts from a loaded company and
        // sees only the calls it causes itself.
        screen->runCompanyChange();
    }

    // Put between the screen and a new connection to the same database file. The screen's
    // connection owns the relay; the reference is good for as long as it stays attached. Calls
    // made before this, during the set-up, are not in its list.
    RelayServer& relay()
    {
        auto relay = std::make_unique<RelayServer>(servertest::open(file));
        RelayServer& kept = *relay;
        screen->DCOMCnction->attach(std::move(relay));
        return kept;
    }

    // Choosing the company in the combo and running the change are two steps. The test of the
    // failing call takes them apart.
    void switchTo(const char* company)
    {
        ASSERT_TRUE(screen->cmbEmpresa->SetCodigo(QLatin1String(company)));
        screen->runCompanyChange();
    }

    SClientDataSet& dataSet(const QString& name) const
    {
        // The data module's children are searched by object name, so the name must be that of one
        // of its client datasets.
        return *dynamic_cast<SClientDataSet*>(data->findChild<QObject*>(name));
    }

    // The rows the provider answers for the company, as a second clerk reads them.
    int rowsFor(SClientDataSet& catalog, int company)
    {
        // The catalog's first parameter is the one that takes the company, and its name may differ
        // between datasets, so it is read from the dataset.
        const QString param = catalog.Params()[0].Name();
        return int(servertest::read(*servertest::open(file), catalog.ProviderName(), {},
                                    servertest::company(company, param)).rows.size());
    }

};

TEST_F(FrmNmDmovsTest, ProgramNameAndMovementsAreInPlaceBeforeTheMasterFormsStartUp)
{
    // The parts made by SetUp are destroyed while the signed-in globals stay, so that the start
    // can be watched from its beginning. createParts must run again before the fixture's own
    // TearDown, which deletes through the same pointers.
    TearDown();
    // A wrong name is put in first, so finding ZNmDmovs later shows that the start itself set it.
    setNombProg(QStringLiteral("Otro"));
    QString nameSeen;
    // Both flags begin with the value that fails, so the test also fails if the hook below never
    // runs.
    bool movementsBound = false;
    bool notesUserBefore = true;
    // The signal comes while the form is being created, early enough to hook CdsGnEmpre before the
    // master form's start-up opens it. What the hook notes is the state at that moment.
    const auto connection = QObject::connect(Application, &TApplication::componentCreated, [&](QObject* created) {
        auto* form = qobject_cast<TFrmNmDmovs*>(created);
        if (!form)
            return;
        form->CdsGnEmpre->BeforeOpen = [&, form](dataset::DataSet&) {
            // The global holds 16-bit characters, which the cast hands to Qt as UTF-16.
            nameSeen = QString::fromUtf16(reinterpret_cast<const char16_t*>(gStNombProg));
            movementsBound = form->dtsFrm->DataSet() == &dataSet(QStringLiteral("QryNmDmovs"))
                && form->DBQbe1->DataSet() == &dataSet(QStringLiteral("QryNmDmovs"));
            notesUserBefore = form->ZNotas1->Usuario != nullptr;
        };
    });
    createParts();
    // The lambda refers to this test's local variables, so it is disconnected once the parts
    // exist.
    QObject::disconnect(connection);
    EXPECT_EQ(nameSeen, QStringLiteral("ZNmDmovs"));
    EXPECT_TRUE(movementsBound);
    EXPECT_FALSE(notesUserBefore) << "the notes user is set after the master form's start-up";
    // By now the notes user is there, and it is the one that signInToDemo put in gStParUsu.
    ASSERT_NE(screen->ZNotas1->Usuario, nullptr);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(screen->ZNotas1->Usuario)), QStringLiteral("demo"));
}

TEST_F(FrmNmDmovsTest, CompanySwitchCallsTheServerMethodThenReloadsParICFirstAndTheCatalogInOrder)
{
    // Attached after the set-up, so the recorded calls are those of the switch to company 7.
    RelayServer& server = relay();
    switchTo("7");

    // Positions are counted from the method call, so requests made before it do not disturb the
    // comparison.
    const qsizetype method = server.calls.indexOf(QStringLiteral("BuscarPathProgramaArreglo"));
    ASSERT_GE(method, 0);
    QStringList expected{QStringLiteral("DtsPGnEmpr")};   // the company dataset, then the catalog
    for (const QString& name : kCatalog)
        expected << dataSet(name).ProviderName();
    // Twelve requests are compared as one sequence: the company's dataset and the eleven of the
    // catalog. One too many, one too few or two exchanged would fail.
    EXPECT_EQ(server.calls.mid(method + 1, expected.size()), expected);
    // The movements reopen for the new company only once its catalog is in.
    EXPECT_EQ(server.calls.value(method + 1 + expected.size()), QStringLiteral("DtsPNmDmovs"));

    // The count is asserted before the arguments are read by index.
    ASSERT_EQ(server.methodArgs.size(), 5);
    // Only the second argument goes by value; the server may write into the other four.
    const bool byRef[] = {true, false, true, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(server.methodArgs.at(i).byRef, byRef[i]) << i;
    // The four program names travel as one text, quoted and separated by commas, inside a list of
    // one element.
    EXPECT_EQ(server.methodArgs.at(0).value.toList(),
              QVariantList{QStringLiteral("\"ZNmctaco\",\"ZGnTerce\",\"ZNmContr\",\"ZBiEmple\"")});
    // User, password and company are separated by blanks, but the user type follows the company's
    // 7 directly, with nothing between them.
    EXPECT_EQ(server.methodArgs.at(1).value.toString(),
              QStringLiteral("demo ") + servertest::kPassword + QStringLiteral(" 7") + gStTipoUsuario);
    EXPECT_EQ(server.methodArgs.at(2).value.toString(), gStTipoUsuario);
    EXPECT_EQ(server.methodArgs.at(3).value.toString(), QStringLiteral("demo"));
    // The last argument goes out empty and comes back as a list with one element, which is why the
    // relay keeps the arguments from before and after the call.
    EXPECT_FALSE(server.methodArgs.at(4).value.isValid());
    EXPECT_EQ(server.answeredArgs.at(4).value.toList().size(), 1);
}

// The master form's company-dependent dataset, the one that takes the
// company in PSM_COD_EMPR, reopens between the label wiring and the catalog.
TEST_F(FrmNmDmovsTest, CompanySwitchReopensTheCompanyDataSetBeforeTheCatalog)
{
    // CdsGnEmpr is not CdsGnEmpre: this one holds the current company's row and reopens at each
    // switch, while the report test looks up a company's name in the other.
    SClientDataSet* company = screen->CdsGnEmpr;
    RelayServer& server = relay();
    switchTo("7");

    ASSERT_TRUE(company->Active());
    // The parameter shows what was asked and the field what was answered; both must be company 7.
    EXPECT_EQ(company->Params()[0].Value().toInt(), 7);
    EXPECT_EQ(company->FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 7);
    // The dataset must come straight after the method, and the catalog's first dataset straight
    // after it, with no request between them.
    const qsizetype method = server.calls.indexOf(QStringLiteral("BuscarPathProgramaArreglo"));
    EXPECT_EQ(server.calls.value(method + 1), QStringLiteral("DtsPGnEmpr"));
    EXPECT_EQ(server.calls.value(method + 2), dataSet(QStringLiteral("QryNmParIC")).ProviderName());
}

TEST_F(FrmNmDmovsTest, CompanySwitchWiresTheFourLabelsAndTheTwoKeys)
{
    switchTo("7");
    // Each label is tied to the help entry of the program that keeps its data. The four entries
    // match the four program names sent to the server, in the same order.
    const struct { TLabel* label; const char* entry; } wired[] = {
        {screen->Lblcod_cuen, "modulos/CNmCtaco.odzl"},
        {screen->Lblcod_terc, "modulos/CGnTerce.odzl"},
        {screen->Label4, "modulos/CNmContr.odzl"},
        {screen->Label5, "modulos/CBiEmple.odzl"},
    };
    for (const auto& item : wired)
        EXPECT_EQ(screen->ZInfoAyuda1->entryOf(item.label), QLatin1String(item.entry)) << item.label->objectName().toStdString();
    // Only the start of the key is compared, because the value after cod_cuen= depends on the
    // movement.
    ASSERT_EQ(screen->ZInfoAyuda1->keyValues(screen->Lblcod_cuen).size(), 1);
    EXPECT_TRUE(screen->ZInfoAyuda1->keyValues(screen->Lblcod_cuen).first().startsWith(QLatin1String("cod_cuen=")));
    ASSERT_EQ(screen->ZInfoAyuda1->keyValues(screen->Lblcod_terc).size(), 1);
    EXPECT_TRUE(screen->ZInfoAyuda1->keyValues(screen->Lblcod_terc).first().startsWith(QLatin1String("cod_terc=")));
    // The contract's label is wired to its program but carries no key.
    EXPECT_TRUE(screen->ZInfoAyuda1->keyValues(screen->Label4).isEmpty());
}

TEST_F(FrmNmDmovsTest, AfterSwitchingToCompany7TheCatalogHoldsCompany7sRows)
{
    // The switch starts from company 3, so rows left over from it would show in the counts or in
    // the values below.
    switchTo("7");
    for (const QString& name : kCatalog) {
        SClientDataSet& catalog = dataSet(name);
        ASSERT_TRUE(catalog.Active()) << name.toStdString();
        EXPECT_EQ(catalog.Params()[0].Value().toInt(), 7) << name.toStdString();
        // The expected count is read through a connection of its own, independent of the screen's.
        EXPECT_EQ(catalog.RecordCount(), rowsFor(catalog, 7)) << name.toStdString();
    }
    // The demo gives company 7 an N here and company 3 an S, so the value tells whose row was
    // loaded. It is trimmed because a fixed-length column may be padded with blanks.
    EXPECT_EQ(dataSet(QStringLiteral("QryNmParIC")).FieldByName(QStringLiteral("REL_CCOS")).AsString().trimmed(),
              QStringLiteral("N"));
    // Two counts of zero would also agree, so at least the concepts must have rows.
    EXPECT_NE(dataSet(QStringLiteral("QryNmConce")).RecordCount(), 0);
}

TEST_F(FrmNmDmovsTest, AFailingServerCallLeavesThePreviousCompanysCatalogAndKeys)
{
    // Noted before the failure, to show that a switch that did not succeed leaves the help wiring
    // alone too.
    const QString entryBefore = screen->ZInfoAyuda1->entryOf(screen->Lblcod_cuen);
    RelayServer& server = relay();
    server.failMethod = true;
    ASSERT_TRUE(screen->cmbEmpresa->SetCodigo(QStringLiteral("7")));
    // The change handler is called directly so that its exception arrives here. Nothing of the new
    // company may have been loaded when it does, since the server method comes before the
    // datasets.
    EXPECT_THROW(screen->cmbEmpresaChange(screen->cmbEmpresa), rtl::Exception);

    for (const QString& name : kCatalog)
        EXPECT_EQ(dataSet(name).Params()[0].Value().toInt(), 3) << name.toStdString();
    EXPECT_EQ(dataSet(QStringLiteral("QryNmParIC")).FieldByName(QStringLiteral("REL_CCOS")).AsString().trimmed(),
              QStringLiteral("S"));
    EXPECT_EQ(screen->ZInfoAyuda1->entryOf(screen->Lblcod_cuen), entryBefore);

    // The combo still stands on company 7, so calling the handler again is enough to finish the
    // switch once the server answers.
    server.failMethod = false;
    screen->cmbEmpresaChange(screen->cmbEmpresa);
    EXPECT_EQ(dataSet(QStringLiteral("QryNmConce")).Params()[0].Value().toInt(), 7);
}

TEST_F(FrmNmDmovsTest, RefrescarIsFoundByNameAndFollowsTheCaptionTable)
{
    const QMetaObject* meta = screen->metaObject();
    // The method is looked up by its signature, as a caller that knows only its name and parameter
    // type would do. The parameter's name is checked as well.
    const int index = meta->indexOfMethod("Refrescar(QString)");
    ASSERT_GE(index, 0);
    EXPECT_EQ(meta->method(index).parameterNames(), QList<QByteArray>{"pStTipApli"});
    // The order matters, because a type without a caption keeps the one shown: O keeps Provisión
    // from P, the small s keeps Entidad from S, and X keeps the blank caption that the empty type
    // left.
    const struct { const char* type; const char* caption; } steps[] = {
        {"P", "Provisión"}, {"O", "Provisión"}, {"S", "Entidad"}, {"s", "Entidad"}, {"A", "Aporte Parafiscal"},
        {"", ""}, {"X", ""}, {"N", "Concepto"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(QMetaObject::invokeMethod(screen, "Refrescar", Qt::DirectConnection,
                                              Q_ARG(QString, QString::fromUtf8(step.type))));
        EXPECT_EQ(screen->Lblcod_conc->text(), QString::fromUtf8(step.caption)) << step.type;
    }
}

// Another clerk changes the type of the movement in front of this clerk;
// Refrescar shows it, and the caption over the concept follows.
TEST_F(FrmNmDmovsTest, TheConceptCaptionFollowsTheMovementRefreshed)
{
    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    movements.First();
    const QString type = movements.FieldByName(QStringLiteral("TIP_APLI")).AsString().trimmed();
    // The new type must differ from the present one and have a caption of its own, or the label
    // could rightly stay as it was. S becomes P and any other type becomes S.
    const QString other = type == QLatin1String("S") ? QStringLiteral("P") : QStringLiteral("S");
    ASSERT_EQ(screen->Lblcod_conc->text(), conceptCaptionFor(type).value_or(QString()));

    // The other clerk has a separate connection and dataset on the same file. The connection is
    // declared first, so it outlives the dataset that uses it.
    SDCOMConnection connection;
    connection.attach(servertest::open(file));
    SClientDataSet theirs;
    theirs.RemoteServer = &connection;
    theirs.SetProviderName(QStringLiteral("DtsPNmDmovs"));
    theirs.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3")});
    theirs.Open();
    // Both datasets must stand on the same movement, otherwise the other clerk would change a row
    // that this screen does not show.
    ASSERT_EQ(theirs.FieldByName(QStringLiteral("MOV_DESC")).AsString(), movements.FieldByName(QStringLiteral("MOV_DESC")).AsString());
    theirs.Edit();
    theirs.FieldByName(QStringLiteral("TIP_APLI")).SetAsString(other);
    theirs.Post();
    // The answer is the number of errors. At 0 the other clerk's change is in the database, while
    // this screen still holds the old value.
    ASSERT_EQ(theirs.ApplyUpdates(-1), 0);

    // The refresh must renew the value and also run what sets the caption, so both are checked.
    screen->ZNvgdrFrm->BtnClick(TZNavegador::nbRefresh);
    EXPECT_EQ(movements.FieldByName(QStringLiteral("TIP_APLI")).AsString().trimmed(), other);
    EXPECT_EQ(screen->Lblcod_conc->text(), *conceptCaptionFor(other));
}

// F4 in the date edit opens the calendar on the movement's date; Enter takes
// the day the arrow keys reach.
TEST_F(FrmNmDmovsTest, TheDateEditOpensItsCalendarFromTheKeyboard)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    // The keys go by focus, and that needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    // Skips movements that are locked against editing, since a date could not be stored in them.
    // The loop has no body; the check after it makes sure that an editable one was found.
    for (movements.First(); movements.CurrentRecordLocked(); movements.Next()) {
    }
    ASSERT_FALSE(movements.Eof());
    const QDate date = movements.FieldByName(QStringLiteral("FEC_PROC")).AsDateTime().date();
    auto* edit = screen->findChild<TDBEdit*>(QStringLiteral("DBEdtFEC_PROC"));
    auto* button = screen->findChild<TZsFecha*>(QStringLiteral("ZsFecha1"));
    // The key is pressed in the date edit itself; the calendar belongs to the button beside it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    ASSERT_TRUE(button->calendar()->isVisible());
    EXPECT_EQ(button->calendar()->selectedDate(), date);
    // The key goes to whichever widget inside the calendar has the focus, or to the calendar
    // itself if none has. Right moves one day on, and Return takes that day.
    QTest::keyClick(button->calendar()->focusWidget() ? button->calendar()->focusWidget() : button->calendar(), Qt::Key_Right);
    QTest::keyClick(button->calendar()->focusWidget() ? button->calendar()->focusWidget() : button->calendar(), Qt::Key_Return);
    EXPECT_FALSE(button->calendar()->isVisible());
    // Taking a day puts the dataset in edit mode with the new date but does not post it, so Cancel
    // below restores the movement.
    EXPECT_EQ(movements.State(), dataset::dsEdit);
    EXPECT_EQ(movements.FieldByName(QStringLiteral("FEC_PROC")).AsDateTime().date(), date.addDays(1));
    movements.Cancel();
}

// F6 moves between the grid and the edit of its column; the record keys
// work from an edit; Alt with a letter no mnemonic takes types nothing.
TEST_F(FrmNmDmovsTest, KeysBetweenTheGridAndTheFormAndFromTheEdits)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    ASSERT_GT(movements.RecordCount(), 2);
    auto* description = screen->findChild<TDBEdit*>(QStringLiteral("DBEdtMOV_DESC"));
    // The column is found by its field, because its place in the grid is not part of this test. -1
    // means that there is none, and the assertion after it stops the test.
    const int descriptionColumn = [&] {
        for (int column = 0; column < screen->DBGFrm->model()->columnCount(); ++column)
            if (screen->DBGFrm->dataModel()->columnAt(column)->FieldName.compare(QLatin1String("MOV_DESC"), Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    }();
    ASSERT_GE(descriptionColumn, 0);
    screen->DBGFrm->setFocus();
    // A cell of the second row is chosen in the description's column, so F6 has a definite edit to
    // go to.
    screen->DBGFrm->setCurrentIndex(screen->DBGFrm->model()->index(1, descriptionColumn));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), description) << "the edit of the grid's column";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBGFrm);
    // Column 0 has no edit that Tab stops on, so F6 may not stay in the grid; it goes to the edit
    // area's first stop.
    screen->DBGFrm->setCurrentIndex(screen->DBGFrm->model()->index(1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_NE(QApplication::focusWidget(), screen->DBGFrm);
    EXPECT_TRUE(screen->ScBFrm->widget()->isAncestorOf(QApplication::focusWidget())) << "a column without a Tab stop: the first";

    // An unlocked movement is needed: in a read-only edit the letter would be refused anyway, and
    // the Alt check would prove nothing.
    for (movements.First(); movements.CurrentRecordLocked(); movements.Next()) {
    }
    ASSERT_FALSE(description->isReadOnly());
    description->setFocus();
    const QString shown = description->text();
    // The event is built by hand because it must carry the text q along with the Alt modifier. An
    // edit that looked only at the text would insert the letter.
    QKeyEvent altQ(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));   // as X11 sends it
    QApplication::sendEvent(description, &altQ);
    EXPECT_EQ(description->text(), shown);
    // Still browsing, so the key did not even begin an edit.
    EXPECT_EQ(movements.State(), dataset::dsBrowse);
    // The record keys are sent to the edit, not to the grid. Ctrl+End goes to the last movement,
    // Ctrl+Home to the first and Ctrl+PageDown from 1 to 2, and the focus stays in the edit
    // throughout.
    QTest::keyClick(description, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(movements.RecNo(), movements.RecordCount());
    QTest::keyClick(description, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(movements.RecNo(), 1);
    QTest::keyClick(description, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(movements.RecNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), description);
}

// Ayuda > Teclas lists every key the navigator's buttons carry, the key
// between the grid and the form and the list keys of the edits.
TEST_F(FrmNmDmovsTest, TheHelpListsTheKeys)
{
    QAction* keys = nullptr;
    // The action is found by its text, the ampersand of its mnemonic included.
    for (QAction* action : screen->findChildren<QAction*>())
        if (action->text() == QLatin1String("&Teclas"))
            keys = action;
    ASSERT_NE(keys, nullptr);
    QString shown;
    // trigger() returns only when the message box closes, so what reads and closes the box must be
    // queued beforehand. It runs inside the box's own event loop.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    keys->trigger();
    // The keys are written in the platform's own notation before they are sought in the help.
    QStringList expected{QKeySequence(Qt::Key_F6).toString(QKeySequence::NativeText),
                         QKeySequence(Qt::Key_F4).toString(QKeySequence::NativeText),
                         QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)};
    // A button's hint ends with its key in brackets. The text after the last opening bracket, less
    // its final character, is the key: from "... (Ctrl+End)" comes Ctrl+End.
    for (QToolButton* button : screen->ZNvgdrFrm->findChildren<QToolButton*>()) {
        const QString hint = button->toolTip();
        expected << hint.mid(hint.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    }
    // Three keys are listed by hand and ten come from the buttons. The count keeps the loop below
    // from passing with buttons left out.
    EXPECT_EQ(expected.size(), 13);
    for (const QString& key : expected)
        EXPECT_TRUE(shown.contains(key)) << key.toStdString() << " in\n" << shown.toStdString();
}

TEST_F(FrmNmDmovsTest, CodiUsuaAndSentWhereCuenAreFoundByName)
{
    QString user;
    // The call must be direct, because a returned value is not available from a queued one.
    ASSERT_TRUE(QMetaObject::invokeMethod(screen, "CodiUsua", Qt::DirectConnection, Q_RETURN_ARG(QString, user)));
    EXPECT_EQ(user, QStringLiteral("demo"));

    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    // The text is only set, not opened: the condition is worked out from the command text.
    movements.SetCommandText(QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 7 AND CUE_CODI = '1105' ORDER BY FEC_PROC"));
    QString condition;
    ASSERT_TRUE(QMetaObject::invokeMethod(screen, "SentWhereCuen", Qt::DirectConnection, Q_RETURN_ARG(QString, condition)));
    // The condition is what stands between WHERE and ORDER BY, with M. before each column and a
    // blank at the end.
    EXPECT_EQ(condition, QStringLiteral("M.COD_EMPR = 7 AND M.CUE_CODI = '1105' "));
}

// Every trigger prepares the report anew over the movements the screen holds
// and shows the same report in the modal preview.
TEST_F(FrmNmDmovsTest, EveryReportTriggerPreviewsTheMovementsOnTheScreen)
{
    // Two buttons and two menu entries must lead to the same preview.
    const std::function<void()> triggers[] = {
        [&] { screen->spbReporte->click(); },
        [&] { screen->spbPreview->click(); },
        [&] { screen->Imprimir1->trigger(); },
        [&] { screen->Imprimir3->trigger(); },
    };
    // The name is looked up for company 3 and later sought in the preview, to show that the report
    // was prepared for the company on the screen.
    const QString company = screen->CdsGnEmpre->Lookup(QStringLiteral("COD_EMPR"), 3, QStringLiteral("NOM_EMPR")).toString().trimmed();
    const auto expectPreviews = [&](int pages) {
        for (const auto& trigger : triggers) {
            // -1 is a count no report can have, so a trigger that shows no preview fails the
            // comparison.
            int shownPages = -1;
            bool companyShown = false;
            // The preview comes after the progress of its preparing, which may show first.
            QTimer accepter;
            // The timer keeps looking until the modal window is the preview itself; a single shot
            // could meet the progress window and miss it.
            accepter.setInterval(10);
            QObject::connect(&accepter, &QTimer::timeout, [&] {
                if (auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget())) {
                    accepter.stop();
                    shownPages = preview->pageCount();
                    companyShown = preview->find(company);
                    preview->accept();
                }
            });
            // Started before the trigger, which does not return until the preview is accepted.
            accepter.start();
            trigger();
            EXPECT_EQ(shownPages, pages);
            EXPECT_TRUE(companyShown);
        }
    };
    // The expected count comes from preparing the same report directly. It must exceed 1, or it
    // could not be told from the single page of the empty report further down.
    const int allPages = int(data->frxRptNmDmovs->preparePages().size());
    ASSERT_GT(allPages, 1);
    expectPreviews(allPages);

    // The clerk narrows the movements to none: the next preview has one page.
    for (const kit::QbeColumn& column : screen->DBQbe1->query().columns())
        if (column.name == QStringLiteral("COD_EMPL"))
            screen->DBQbe1->query().SetCriterios({{column, kit::QbeOperator::Equal, QStringLiteral("-1"), {}}});
    // The criterion set above asks for employee -1, which no demo movement has. The count of 0
    // confirms it before the preview is tried.
    screen->DBQbe1->Ejecutar();
    ASSERT_EQ(dataSet(QStringLiteral("QryNmDmovs")).RecordCount(), 0);
    // A report without movements still has one page, and that page still names the company.
    expectPreviews(1);
}

// Fixed texts and settings, read from the finished screen: those set on the master form's parts,
// and then those of the components that this screen adds.
TEST_F(FrmNmDmovsTest, InheritedSettingsAndAddedComponents)
{
    EXPECT_EQ(screen->objectName(), QStringLiteral("FrmNmDmovs"));
    EXPECT_EQ(screen->windowTitle(),
              QStringLiteral("GESTION ADMON. DE REC. HUMANOS - Nómina - Movimiento Detallado Contable Interfaz Orvan"));
    EXPECT_TRUE(screen->windowIcon().availableSizes().contains(QSize(48, 48)));
    EXPECT_EQ(screen->DCOMCnction->ServerGUID, QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}"));
    EXPECT_EQ(screen->DCOMCnction->ServerName, QStringLiteral("ZNmDmovs.ZNmDmovsDmr"));
    EXPECT_TRUE(screen->DBQbe1->SQLUpperCase);
    EXPECT_TRUE(screen->ZNvgdrFrm->Hints().isEmpty());
    EXPECT_EQ(screen->dtsFrm->DataSet(), &dataSet(QStringLiteral("QryNmDmovs")));
    // The two added datasets share the screen's connection and are otherwise plain: company 0, no
    // audit fields and no parameters.
    const struct { SClientDataSet* data; const char* name; const char* provider; } added[] = {
        {screen->qryError, "qryError", "DtsPError"},
        {screen->QryGnUempr, "QryGnUempr", "DtsPGnUempr"},
    };
    for (const auto& item : added) {
        EXPECT_EQ(item.data->objectName(), QLatin1String(item.name));
        EXPECT_EQ(item.data->ProviderName(), QLatin1String(item.provider));
        EXPECT_EQ(item.data->RemoteServer, screen->DCOMCnction);
        EXPECT_EQ(item.data->Company, 0);
        EXPECT_FALSE(item.data->SAuditFields);
        EXPECT_EQ(item.data->Params().Count(), 0);
    }
    EXPECT_EQ(screen->ZInfoAyuda1->objectName(), QStringLiteral("ZInfoAyuda1"));
    EXPECT_EQ(screen->NotasZelvar->TituloForma, QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"));
    EXPECT_EQ(screen->NotasZelvar->Forma, QStringLiteral("FrmNmDmovs"));
    EXPECT_EQ(screen->pos(), QPoint(266, 148));
    EXPECT_EQ(screen->size(), QSize(746, 527));
}

// Each picker's click reaches its handler, which opens the capture dialog
// on the picker's query for the current company.
TEST_F(FrmNmDmovsTest, APickersClickOpensTheCaptureDialogOnItsQuery)
{
    // The second column is a piece of the query that tells the pickers apart. Three read the same
    // kind of list and differ only in the TAR_CODI they ask for: 2, 4 and 1.
    const struct { TZPField* picker; const char* queryPart; } pickers[] = {
        {screen->ZPFldCUE_CODI, "NM_CTACO"}, {screen->ZPFldCOD_TERC, "GN_TERCE"},
        {screen->ZPFldARB_CSUC, "TAR_CODI = 2"}, {screen->ZPFldARB_CPRO, "TAR_CODI = 4"},
        {screen->ZPFldARB_CARE, "TAR_CODI = 1"}, {screen->ZPFldEmpleado, "BI_EMPLE"},
        {screen->ZPFldCOD_CONC, "NM_CONCE"}, {screen->ZPFldARB_CCEC, "NM_SAPCO"},
    };
    // The clicks are made on a movement of type N, so the queries are those of that type at each
    // run.
    ASSERT_TRUE(dataSet(QStringLiteral("QryNmDmovs")).Locate(QStringLiteral("TIP_APLI"), QStringLiteral("N")));
    for (const auto& item : pickers) {
        bool dialogShown = false;
        // The watcher is set before the click, which returns only once the dialog is closed. Other
        // windows that come up in front of the capture dialog are closed on the way.
        closeNextModal([&](QWidget* modal) { dialogShown = modal == Captura; }, Captura);
        item.picker->click();
        EXPECT_TRUE(dialogShown) << item.picker->objectName().toStdString();
        EXPECT_TRUE(item.picker->SQL.join(u' ').contains(QLatin1String(item.queryPart))) << item.picker->objectName().toStdString();
        // The query must be limited to the current company, 3.
        EXPECT_TRUE(item.picker->SQL.join(u' ').contains(QLatin1String("= 3"))) << item.picker->objectName().toStdString();
    }
}

TEST_F(FrmNmDmovsTest, LeavingTheIdentificationWhileInsertingFillsTheContract)
{
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    // Employee and contract are taken from an existing movement, so the pair is known to go
    // together before the new record is begun.
    const QString employee = movements.FieldByName(QStringLiteral("COD_EMPL")).AsString().trimmed();
    const QString contract = movements.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed();
    movements.Insert();
    // The new record must begin without a contract, or finding one later would prove nothing.
    ASSERT_TRUE(movements.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed().isEmpty());

    screen->DBEcod_empl->setFocus();
    QTest::keyClicks(screen->DBEcod_empl, employee);
    // Moving the focus to another edit is what leaves the identification; the pending events are
    // then processed so that any queued work is done.
    screen->findChild<TDBEdit*>(QStringLiteral("DBEDtfNomEmpl"))->setFocus();
    QCoreApplication::processEvents();

    EXPECT_EQ(movements.FieldByName(QStringLiteral("COD_EMPL")).AsString().trimmed(), employee);
    // Only the first three characters are compared. Two empty texts would also agree, so the next
    // check asks for a contract that is not empty.
    EXPECT_EQ(movements.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed().left(3), contract.left(3));
    EXPECT_FALSE(movements.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed().isEmpty());
    movements.Cancel();
}

TEST_F(FrmNmDmovsTest, AClickOnTheEditAreasBlankShowsTheAboutBoxAndOnAControlDoesNot)
{
    screen->show();
    QWidget* area = screen->ScBFrm->widget();
    // The first point lies on the blank of the area and the second on a control. They are in the
    // area's own coordinates.
    const struct { QPoint at; bool shows; } clicks[] = {{QPoint(700, 5), true}, {QPoint(200, 20), false}};
    for (const auto& click : clicks) {
        bool shown = false;
        const QPointer<QTimer> poll =
            closeNextModal([&](QWidget* modal) { shown = modal->windowTitle() == QStringLiteral("Acerca de ZelvaR"); });
        // A click on a control is sent to that control, with the point converted to its
        // coordinates; on the blank, childAt is null and the area itself gets the click.
        QTest::mouseClick(area->childAt(click.at) ? area->childAt(click.at) : area, Qt::LeftButton, {},
                          area->childAt(click.at) ? area->childAt(click.at)->mapFrom(area, click.at) : click.at);
        // Gives the watcher, which looks every 10 milliseconds, several turns to find a window
        // that should not be there.
        QTest::qWait(50);
        // Where no window came, the watcher is still running and would catch one of the next click
        // or test. Where one came, the pointer may already be null, and deleting null does
        // nothing.
        delete poll;
        EXPECT_EQ(shown, click.shows) << click.at.x();
    }
}

// What the clerk reads in the grid agrees with the edit area below it: each
// column is titled with its field's label and shows, on the current row,
// what that field shows; a column takes typing exactly when the edit of the
// same field does, but for the contract number, which the edit area keeps
// read-only (it follows the employee) and the grid leaves to the clerk.
TEST_F(FrmNmDmovsTest, TheGridShowsWhatTheEditAreaShowsAndTakesTypingWhereTheEditAreaDoes)
{
    screen->show();
    QCoreApplication::processEvents();
    SClientDataSet& movements = dataSet(QStringLiteral("QryNmDmovs"));
    ASSERT_GT(movements.RecordCount(), 1);
    // Record numbers start at 1 and the model's rows at 0, so record 2 is row 1.
    movements.SetRecNo(2);
    kit::DataSetModel* model = screen->DBGFrm->dataModel();
    const int row = model->currentRow();
    ASSERT_EQ(row, 1);
    QWidget* area = screen->ScBFrm->widget();
    int comparedWithAnEdit = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        dataset::Field* field = model->fieldAt(column);
        ASSERT_NE(field, nullptr) << column;
        SCOPED_TRACE(field->FieldName().toStdString());
        // The column's title and the text on the current row are compared with the field itself,
        // which also feeds the edit below.
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), field->DisplayLabel());
        EXPECT_EQ(model->data(model->index(row, column), Qt::DisplayRole).toString(), field->DisplayText());
        const bool gridTakesTyping = model->flags(model->index(row, column)) & Qt::ItemIsEditable;
        // Several edits may show the same field, and each is compared. Fields that are not of kind
        // fkData, such as looked-up names, are left out.
        for (TDBEdit* edit : area->findChildren<TDBEdit*>())
            if (edit->DataField().compare(field->FieldName(), Qt::CaseInsensitive) == 0 && field->FieldKind() == dataset::fkData) {
                const bool contract = field->FieldName() == QLatin1String("NRO_CONT");
                const bool locked = movements.CurrentRecordLocked();   // an imputed movement takes no typing
                // On a locked movement neither side takes typing. On an open one the grid follows
                // the edit's own ReadOnly, except for NRO_CONT: there the grid is editable
                // although the edit is not.
                EXPECT_EQ(gridTakesTyping, !locked && (contract || !edit->ReadOnly())) << edit->objectName().toStdString();
                // isReadOnly is the state in force, while ReadOnly is the control's setting. They
                // differ on a locked movement, where an ordinary edit is read-only for the time
                // being.
                EXPECT_EQ(edit->isReadOnly(), locked || edit->ReadOnly()) << edit->objectName().toStdString();
                ++comparedWithAnEdit;
            }
    }
    // If the names stopped matching, the loop would compare nothing and pass. This count prevents
    // that.
    EXPECT_GE(comparedWithAnEdit, 15) << "most columns have their edit below the grid";
}

// Renders the screen of the demo company as the host shows it, into the
// test's folder, and checks what a clerk would see wrong: an empty grid,
// blank names, clipped captions or items, captions running into each other.
TEST_F(FrmNmDmovsTest, RendersTheDemoCompanyWithNamesShownAndNothingClipped)
{
    screen->show();
    QCoreApplication::processEvents();
    // The size is fixed so that the measurements do not depend on the desktop, and the events are
    // processed so that the layout is done before anything is measured.
    screen->resize(1024, 720);
    QCoreApplication::processEvents();
    // This name hides the fixture's file, the database; here it is the picture.
    const QString file = dir.filePath(QStringLiteral("FrmNmDmovs.png"));
    ASSERT_TRUE(screen->grab().save(file));

    EXPECT_GT(screen->DBGFrm->model()->rowCount(), 0);
    QWidget* area = screen->ScBFrm->widget();
    // The area fits the height of its viewport, so the clerk sees all of it at once.
    EXPECT_EQ(screen->ScBFrm->viewport()->height(), area->height()) << "the edit area scrolls";
    for (const char* name : {"DBEDtfNomEmpl", "DBEDtfApeEmpl", "DBEdtDtfNmbCuent", "DBEdtDtfNmbCCos",
                             "DBEdtDtfNmbSucur", "DBEdtDtfNmbProye", "DBEdtDtfNmbArea", "DBEdtDtfNmbTerce"})
        EXPECT_FALSE(area->findChild<TDBEdit*>(QLatin1String(name))->text().trimmed().isEmpty()) << name;

    // An edit whose text does not fit scrolls it: its end is then nearer than
    // the text is wide. The edit works out its scroll when it paints.
    const auto cursorX = [](TDBEdit* edit) {
        // Painted at once, because the position read next depends on the scroll that painting
        // works out.
        edit->repaint();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    for (TDBEdit* edit : area->findChildren<TDBEdit*>()) {
        // The cursor is measured at the start and at the end of the text. A text 120 pixels wide
        // in a 100-pixel edit scrolls, so the two places lie less than 119 apart and the check
        // fails. One pixel is allowed for rounding.
        edit->setCursorPosition(0);
        const int start = cursorX(edit);
        edit->end(false);
        const int advance = edit->fontMetrics().horizontalAdvance(edit->text());
        EXPECT_GE(cursorX(edit) - start, advance - 1)
            << edit->objectName().toStdString() << " clips " << edit->text().toStdString();
    }

    const QList<TLabel*> labels = area->findChildren<TLabel*>();
    for (TLabel* label : labels) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->objectName().toStdString();
        for (TLabel* other : labels) {
            if (other != label) {
                // The label is widened by 2 pixels on the right, so two captions must stand at
                // least that far apart. Each pair is tried both ways round, so the left one of the
                // two is among those widened.
                EXPECT_FALSE(label->geometry().adjusted(0, 0, 2, 0).intersects(other->geometry()))
                    << label->objectName().toStdString() << " runs into " << other->objectName().toStdString();
            }
        }
    }
    for (QRadioButton* item : area->findChildren<QRadioButton*>()) {
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        // The style tells how much room is left for the text beside the button's circle, so the
        // check holds for whichever style draws it.
        const QRect text = item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item);
        EXPECT_GE(text.width(), item->fontMetrics().horizontalAdvance(item->text())) << item->text().toStdString();
        // The item must also end inside its group's frame, or its lower part would be cut off.
        EXPECT_LE(item->geometry().bottom(), item->parentWidget()->contentsRect().bottom()) << item->text().toStdString();
    }
}

} // namespace
