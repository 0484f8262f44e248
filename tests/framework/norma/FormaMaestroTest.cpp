// TfrmFormaMaestro on a demo database: the company selector lists only the
// user's granted companies and starts on the right one, the company change
// sets the globals and filters the movements, and an apply refused because
// another clerk changed the row keeps the clerk's change and values.

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TDBEdit.h"
#include "framework/kit/TZDatasetLog.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "framework/norma/Application.h"
#include "framework/norma/FormaMaestro.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "platform/appserver/Resolver.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QToolButton>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Filled by recordError and emptied in SetUp, so a list still empty at the end of a test means
// that nothing reached the error display during it.
QStringList shownErrors;
void recordError(const std::exception& error) { shownErrors << QString::fromUtf8(error.what()); }

// Granted companies 3 and 7 in SetUpTestSuite. Company 5 is left out on purpose by the tests,
// which use it as one the clerk may not open.
const QString kClerk = QStringLiteral("luis");

class FormaMaestroTest : public ::testing::Test {
protected:
    // Runs once for the suite: the tests share one database, so a row stored by one of them, such
    // as "Del otro" in the refused apply, is still there for those that run later. A new test
    // should not count on untouched descriptions.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        database = folder->filePath(QStringLiteral("demo.sqlite"));
        servertest::createDemo(database, 60);
        const auto writer = db::openWriter(database, false);
        db::grantUser(*writer, kClerk, servertest::kPassword, {3, 7});
        // An empty grant list: this user can sign in but has no company to start on.
        db::grantUser(*writer, QStringLiteral("nadie"), servertest::kPassword, {});
        writer->begin();
        // Gives the clerk a known type in his record. As SetUp clears gStTipoUsuario, a test that
        // finds "S" there knows it was read from the database.
        writer->script(QStringLiteral("UPDATE GN_USUAR SET USU_TIPO = 'S' WHERE USU_CODI = 'luis'"));
        writer->commit();
    }
    static void TearDownTestSuite() { delete folder; }

    // A screen takes its user, password, database and company from these globals. Tests that need
    // others overwrite them before building their Screen, and setting them again here keeps those
    // changes from reaching the next test.
    void SetUp() override
    {
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        gStParSrv = database;
        gStParUsu = kClerk;
        gStParPas = servertest::kPassword;
        gStParEmp = QStringLiteral("7");
        gStParHpv.clear();
        gStTipoUsuario.clear();
    }
    void TearDown() override { kit::setErrorDisplay(nullptr); }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite. Deleting it removes the
    // directory with the database and the exported files, so nothing may use them after that.
    inline static QTemporaryDir* folder = nullptr;
    inline static QString database;
};

// A screen as the module builds one: the movements bound to the frame
// before the creation handler runs; start() then runs the first company
// change, as the module does once its shared queries exist.
struct Screen {
    Screen()
    {
        movements.setObjectName(QStringLiteral("QryNmDmovs"));
        movements.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS")});
        // The movements share the form's connection, which is connected once FormCreate has run;
        // that is why they are opened through start() and not here.
        movements.RemoteServer = form.DCOMCnction;
        form.dtsFrm->SetDataSet(&movements);
        form.DBQbe1->SetDataset(&movements);
    }
    void start()
    {
        form.FormCreate(&form);
        form.runCompanyChange();
    }
    // The order of these members matters: the form is built with a reference to the session, so
    // the session must be constructed first, and being destroyed in reverse order it also outlives
    // the form.
    session::ClerkSession session;
    TfrmFormaMaestro form{session};
    SClientDataSet movements;
};

} // namespace

TEST_F(FormaMaestroTest, TheSelectorListsOnlyGrantedCompaniesAndStartsOnTheHostsWhenGranted)
{
    // Company 7 is granted, so the screen starts on it. Company 5 is not granted and the empty
    // text names none, so both fall back to 3, the first granted code.
    const struct { const char* hostCompany; int started; } cases[] = {{"7", 7}, {"5", 3}, {"", 3}};
    for (const auto& start : cases) {
        gStParEmp = QLatin1String(start.hostCompany);
        Screen screen;
        TfrmFormaMaestro& form = screen.form;
        screen.start();
        EXPECT_EQ(form.cmbEmpresa->Codigos, (QStringList{"3", "7"})) << "company 5 is not granted";
        EXPECT_EQ(form.cmbEmpresa->count(), 2);
        EXPECT_EQ(Application->Tag, start.started) << start.hostCompany;
        EXPECT_EQ(gStCodiEmpr, QString::number(start.started));
    }
}

TEST_F(FormaMaestroTest, TheCompanyChangeSetsTheGlobalsAndFiltersTheMovements)
{
    Screen screen;
    TfrmFormaMaestro& form = screen.form;
    SClientDataSet& movements = screen.movements;
    screen.start();
    EXPECT_EQ(gStCodiUsua, kClerk);
    EXPECT_EQ(gStTipoUsuario, "S") << "the type comes from the user's record";
    EXPECT_EQ(form.NotasZelvar->Empresa, 7);
    // Selects the other company; the test then runs the change itself. The screen started on 7, so
    // finding 3 afterwards in the globals, the notes and the SQL proves that the change reached
    // them.
    ASSERT_TRUE(form.cmbEmpresa->SetCodigo(QStringLiteral("3")));
    form.runCompanyChange();
    EXPECT_EQ(Application->Tag, 3);
    EXPECT_EQ(form.NotasZelvar->Empresa, 3);
    // Compares just the beginning, which leaves the statement free to go on after the company
    // condition.
    EXPECT_TRUE(movements.CommandText().startsWith(QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3")))
        << movements.CommandText().toStdString();
    // Without this, an empty selection would pass the loop below with no row checked.
    ASSERT_GT(movements.RecordCount(), 0);
    for (movements.First(); !movements.Eof(); movements.Next())
        ASSERT_EQ(movements.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 3);
}

TEST_F(FormaMaestroTest, AUserWithoutGrantedCompaniesGetsAClearError)
{
    gStParUsu = QStringLiteral("nadie");
    Screen screen;
    // Caught by hand because the message itself is compared, which a plain check for the exception
    // type would not do.
    try {
        screen.start();
        FAIL() << "opened without companies";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El usuario nadie no tiene empresas autorizadas"));
    }
    EXPECT_FALSE(screen.movements.Active());
}

// Two data sets open the same movement over separate connections. The other one stores its change
// first, so the form's later apply is made against a row that no longer holds the values it read.
// The test then checks the window shown, the pending change on screen and the stored row.
TEST_F(FormaMaestroTest, ARefusedApplyKeepsTheChangeInTheLogAndTheClerksValuesOnScreen)
{
    Screen screen;
    TfrmFormaMaestro& form = screen.form;
    SClientDataSet& movements = screen.movements;
    screen.start();
    auto* description = new TDBEdit(form.ScBFrm->widget());
    description->SetDataSource(form.dtsFrm);
    description->SetDataField(QStringLiteral("MOV_DESC"));

    // Another clerk changes the same movement first.
    SDCOMConnection otherConnection;
    // The other clerk signs in under the same user name; the separate connection and data set are
    // what make the two edits compete.
    otherConnection.Open({}, {}, database, kClerk, servertest::kPassword);
    SClientDataSet other;
    other.RemoteServer = &otherConnection;
    other.SetProviderName(QStringLiteral("DtsPNmDmovs"));
    // The same SQL and command text make both data sets start on the same first row, so neither
    // has to search for the movement.
    other.SetSQL(movements.SQL());
    other.SetCommandText(movements.CommandText());
    other.Open();
    other.Edit();
    other.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("Del otro"));
    other.Post();
    // Has to succeed: with nothing stored by the other side there would be no conflict, and the
    // form's apply would simply go through.
    ASSERT_EQ(other.ApplyUpdates(0), 0);

    movements.Edit();
    movements.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("Del oficinista"));
    // The window of refused changes is the first thing the clerk sees of the refusal.
    QString firstShown, reasonShown;
    // A repeating timer, because the moment the window appears is not known. It also fires inside
    // a modal window's own event loop, where the code after BtnClick cannot run yet.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Once a title has been recorded later ticks do nothing, so firstShown and reasonShown
        // describe the first window alone.
        if (!modal || !firstShown.isEmpty())
            return;
        firstShown = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>())
            reasonShown += label->text();
        // Closes the window without choosing anything in it, so the change must still be pending
        // in the checks below.
        qobject_cast<QDialog*>(modal)->reject();
    });
    // Started before the click, since a window opened modally during BtnClick would hold the test
    // there until the timer closes it.
    watch.start(5);
    form.ZNvgdrFrm->BtnClick(TZNavegador::nbPost);
    // The window may also appear after BtnClick has returned, so events are processed for up to
    // 200 waits of 5 ms, about one second, before the checks run.
    for (int wait = 0; wait < 200 && firstShown.isEmpty(); ++wait)
        QTest::qWait(5);

    // The refusal is told in its own window and must not be reported a second time through the
    // error display.
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join(u'\n').toStdString();
    EXPECT_EQ(firstShown, QStringLiteral("Cambios rechazados"));
    EXPECT_TRUE(reasonShown.contains(appserver::changedByAnotherUser())) << reasonShown.toStdString();
    EXPECT_EQ(form.LblPendientes->text(), QStringLiteral("1 cambio sin aplicar"));
    EXPECT_FALSE(form.BtnAplicarPendientes->isHidden());
    // Header sections count from 0 and record numbers from 1: for record 1, section 0 must read
    // "*1", the asterisk marking the row with the unapplied change.
    EXPECT_EQ(form.DBGFrm->model()->headerData(movements.RecNo() - 1, Qt::Vertical).toString(),
              QStringLiteral("*%1").arg(movements.RecNo()));
    EXPECT_EQ(movements.ChangeCount(), 1);
    EXPECT_EQ(movements.UpdateError(), appserver::changedByAnotherUser());
    EXPECT_EQ(description->text(), "Del oficinista");
    // Finds the column by its field name, so the check does not depend on the grid's column order;
    // -1 means the field is not shown, which the next assertion turns into a failure.
    const int column = [&] {
        for (int i = 0; i < form.DBGFrm->model()->columnCount(); ++i)
            if (form.DBGFrm->dataModel()->fieldAt(i)->FieldName() == QLatin1String("MOV_DESC"))
                return i;
        return -1;
    }();
    ASSERT_GE(column, 0);
    EXPECT_EQ(form.DBGFrm->model()->index(movements.RecNo() - 1, column).data().toString().trimmed(), "Del oficinista");
    EXPECT_TRUE(form.ZDtstLgFrm->entries().last().operation.startsWith(QStringLiteral("aplicación rechazada")));

    // Reads the table through a server of its own, so the result is what was stored and not what
    // either data set holds in memory.
    auto server = servertest::open(database, kClerk);
    const auto stored = servertest::read(*server, QStringLiteral("DtsPTemporal"),
                                         QStringLiteral("SELECT MOV_DESC FROM NM_DMOVS WHERE COD_EMPR = 7"));
    // Exactly one row must match: 0 would mean that the other clerk's text was overwritten, and
    // more than 1 that it went to other rows too.
    int others = 0;
    for (const QVariantList& row : stored.rows)
        others += row.at(0).toString().trimmed() == QLatin1String("Del otro");
    EXPECT_EQ(others, 1) << "nothing of the other clerk's is overwritten";
}

namespace {

// The caption is compared whole, including the ampersand of its shortcut and the final dots, so a
// change of either in the menu makes the lookup fail the test.
QAction* gridAction(TfrmFormaMaestro& form, const QString& caption)
{
    for (QAction* action : form.PpMGrilla->actions())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << "no grid action " << caption.toStdString();
    return nullptr;
}

} // namespace

TEST_F(FormaMaestroTest, TheFilterBarsButtonOpensTheQueryByExampleEditor)
{
    Screen screen;
    screen.start();
    ASSERT_NE(screen.form.TBtnFiltro, nullptr);
    EXPECT_EQ(screen.form.TBtnFiltro->parentWidget(), screen.form.ToolBar1);
    QString opened;
    // Queued before the click, because click() does not return while the editor is open: the timer
    // runs in the editor's event loop, notes the class name and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        opened = QString::fromLatin1(modal->metaObject()->className());
        static_cast<QDialog*>(modal)->reject();
    });
    screen.form.TBtnFiltro->click();
    EXPECT_EQ(opened, QStringLiteral("kit::QbeEditor"));
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join('\n').toStdString();
}

// The about box reads the build's version, the one --version prints, and
// the client's version and date only when the task was given them.
TEST_F(FormaMaestroTest, TheAboutBoxShowsTheBuildsVersionAndTheClientsWhenGiven)
{
    // With neither value the line is left out; with both they are joined by a blank; with the
    // version alone no blank may trail after "7.2".
    const struct {
        QString version, date;
        const char* clientLine;   // null: no such line
    } cases[] = {{{}, {}, nullptr}, {QStringLiteral("3.1.0"), QStringLiteral("2018-06-06"), "Cliente: 3.1.0 2018-06-06"},
                 {QStringLiteral("7.2"), {}, "Cliente: 7.2"}};
    for (const auto& c : cases) {
        gStVersionCliente = c.version;
        gStFechaCliente = c.date;
        Screen screen;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->accept();
        });
        screen.form.AcercadeZelvaR1Click(&screen.form);
        const QStringList lines = text.split(u'\n');
        ASSERT_GE(lines.size(), 2) << text.toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("Versión " PROJECT_VERSION));
        // value(2) gives an empty string when there is no third line, which is what the case
        // without a client line expects.
        EXPECT_EQ(lines.value(2), c.clientLine ? QString::fromUtf8(c.clientLine) : QString()) << text.toStdString();
    }
    // SetUp does not reset these two globals, so they are cleared here for the tests that follow.
    gStVersionCliente.clear();
    gStFechaCliente.clear();
}

TEST_F(FormaMaestroTest, TheGridsPopUpExportsTheRowsShownThroughTheSaveDialog)
{
    Screen screen;
    screen.start();
    const QString csvPath = folder->filePath(QStringLiteral("movimientos.csv"));
    const QString xlsxPath = folder->filePath(QStringLiteral("movimientos.xlsx"));
    for (const auto& [caption, path] : {std::pair{QStringLiteral("&Exportar a CSV..."), csvPath},
                                        std::pair{QStringLiteral("Exportar a E&xcel (XLSX)..."), xlsxPath}}) {
        QTimer::singleShot(0, [&] {
            // The modal window must be the form's own dialog object, so the path chosen below goes
            // to the dialog whose result the export reads.
            ASSERT_EQ(QApplication::activeModalWidget(), screen.form.Exportar);
            screen.form.Exportar->selectFile(path);
            // QFileDialog makes accept() protected, while QDialog has it public; as it is virtual,
            // the file dialog's own version still runs.
            static_cast<QDialog*>(screen.form.Exportar)->accept();   // as the dialog's own button
        });
        gridAction(screen.form, caption)->trigger();
    }
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of accented
    // letters.
    EXPECT_TRUE(lines.first().startsWith("\xEF\xBB\xBF"));
    // One line of headers and one for each row, as a minimum: when the text ends in a line break,
    // split() yields an extra empty piece, so 2 rows can give 4 pieces.
    EXPECT_GE(lines.size(), screen.movements.RecordCount() + 1);
    EXPECT_TRUE(lines.first().contains(screen.form.DBGFrm->model()->headerData(0, Qt::Horizontal).toString().toUtf8()));
    QFile xlsx(xlsxPath);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xlsx.read(2) == "PK") << "a workbook is a zip archive";
    EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join('\n').toStdString();
}

TEST_F(FormaMaestroTest, RowColoursChosenInTheColourDialogAreKeptPerUser)
{
    const QColor chosen(0x12, 0x34, 0x56);
    {
        // This screen lives in a block of its own and is destroyed before the next is built, so
        // the colour found there has to come from where it was kept.
        Screen screen;
        screen.start();
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), screen.form.ColorGrilla);
            screen.form.ColorGrilla->setCurrentColor(chosen);
            screen.form.ColorGrilla->accept();
        });
        gridAction(screen.form, QStringLiteral("Color de las filas &pares..."))->trigger();
        EXPECT_EQ(screen.form.DBGFrm->ColorFilaB, chosen);
        ASSERT_TRUE(shownErrors.isEmpty()) << shownErrors.join('\n').toStdString();
    }
    Screen again;
    again.start();
    EXPECT_EQ(again.form.DBGFrm->ColorFilaB, chosen) << "kept for the user";
    // A newly made grid supplies the default colour to compare with, so the test holds if the
    // defaults change. Choosing the even rows' colour must leave the other one alone.
    EXPECT_EQ(again.form.DBGFrm->ColorFilaA, TZelvarDBgrid().ColorFilaA);

    gStParUsu = QStringLiteral("demo");
    Screen otherUser;
    otherUser.start();
    EXPECT_EQ(otherUser.form.DBGFrm->ColorFilaB, TZelvarDBgrid().ColorFilaB) << "another user keeps his own";

    gStParUsu = kClerk;
    Screen reset;
    reset.start();
    // The reset must be kept as well, which is why the colour is checked on another screen built
    // afterwards and not on this one.
    gridAction(reset.form, QStringLiteral("Colores &predeterminados"))->trigger();
    Screen afterReset;
    afterReset.start();
    EXPECT_EQ(afterReset.form.DBGFrm->ColorFilaB, TZelvarDBgrid().ColorFilaB);
}

// The two handlers the form description binds by name: the most derived
// class's FormCreate and cmbEmpresaChange run, each calling the master
// form's own first. Renaming either breaks these.
class Descendant : public TfrmFormaMaestro {
    Q_OBJECT

public:
    explicit Descendant(session::ClerkSession& session) : TfrmFormaMaestro(session) {}

    // Q_INVOKABLE enters the method in the class's meta-object, without which it could not be
    // found by name at run time.
    Q_INVOKABLE void FormCreate(QObject* Sender)
    {
        TfrmFormaMaestro::FormCreate(Sender);
        calls << QStringLiteral("FormCreate de la pantalla");
    }
    Q_INVOKABLE void cmbEmpresaChange(QObject* Sender)
    {
        TfrmFormaMaestro::cmbEmpresaChange(Sender);
        // Written after the master form's handler has run, so the company noted here is the new
        // one; noted before it, the text would still show the old company.
        calls << QStringLiteral("cmbEmpresaChange de la pantalla, empresa %1").arg(Application->Tag);
    }

    QStringList calls;
};

TEST_F(FormaMaestroTest, TheCreationAndCompanyChangeHandlersAreFoundByName)
{
    session::ClerkSession session;
    Descendant* form = nullptr;
    Application->CreateForm(form, session);
    ASSERT_NE(form, nullptr);
    // Creation alone leaves a single entry: CreateForm ran the descendant's FormCreate once and no
    // company change yet.
    EXPECT_EQ(form->calls, QStringList{"FormCreate de la pantalla"});
    EXPECT_TRUE(form->DCOMCnction->Connected()) << "the master form's creation ran first";
    ASSERT_TRUE(form->cmbEmpresa->SetCodigo(QStringLiteral("3")));
    form->runCompanyChange();
    // The entry shows both that the descendant's handler was the one found and that the master
    // form's part had already set company 3.
    EXPECT_EQ(form->calls.last(), QStringLiteral("cmbEmpresaChange de la pantalla, empresa 3"));
    delete form;
}

#include "FormaMaestroTest.moc"
