// The capture tests' fixture and modal driver.

#include "tests/capture/CaptureFixture.h"

#include "capture/PickerInvocation.h"
#include "framework/kit/QbeEditor.h"
#include "framework/norma/ExceptionDisplay.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QMessageBox>

namespace capturetest {

namespace {

// Codes with a null among them, names in upper case, one null name.
const char* kScript =
    "CREATE TABLE TERCEROS (COD_TERC INTEGER, NOM_TERC VARCHAR(40), APE_TERC VARCHAR(40));"
    "INSERT INTO TERCEROS VALUES (10, 'ANA', 'PEREZ'), (12, 'BETO', 'GOMEZ'), (125, 'CARLA', 'GONZALEZ'),"
    " (NULL, 'DIANA', 'RUIZ'), (30, NULL, 'ZAPATA');"
    "CREATE TABLE MOVS (COD_TERC INTEGER, NOM_TERC VARCHAR(40), COD_CONC VARCHAR(40));"
    "INSERT INTO MOVS VALUES (1, 'ANTES', 'C1');";

} // namespace

ModalDriver::ModalDriver()
{
    // The ticks arrive only while an event loop runs, which is what the modal window of a pick
    // provides. Boxes have a timer of their own, so one opened from inside onEditor or onDialog is
    // still closed while step() waits for that handler to return.
    QObject::connect(&boxes_, &QTimer::timeout, [this] { closeMessageBox(); });
    QObject::connect(&steps_, &QTimer::timeout, [this] { step(); });
    boxes_.start(5);
    steps_.start(5);
}

void ModalDriver::closeMessageBox()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        messages << box->text();
        box->done(QMessageBox::Ok);
    }
}

void ModalDriver::step()
{
    QWidget* active = QApplication::activeModalWidget();
    if (auto* editor = qobject_cast<kit::QbeEditor*>(active)) {
        ++editorsShown;
        if (onEditor)
            onEditor(*editor);
        // The handler may have closed the editor itself. Cancelling one that is still open keeps
        // the pick from waiting forever.
        if (editor->isVisible())
            editor->reject();
        return;
    }
    auto* dialog = qobject_cast<TCaptura*>(active);
    if (!dialog) {
        seen_ = nullptr;
        return;
    }
    // The dialog must be the active window on two ticks running, so that
    // its showing has finished.
    if (seen_ != dialog || handled_) {
        // The first tick only records the dialog and the second goes on to its step. Once handled_
        // is set, later ticks of the same showing end here too.
        seen_ = dialog;
        return;
    }
    // Set before the handler runs, because a handler that spins the event loop would otherwise let
    // a tick start the step again.
    handled_ = true;
    ++dialogsShown;
    if (onDialog)
        onDialog(*dialog);
    if (dialog->isVisible())
        dialog->reject();
}

CaptureTest::CaptureTest() : server(new kit_testing::SqliteServer(kScript)), target(*server)
{
    setExceptionDisplayHeadless(true);
    // The connection takes ownership here. It is declared before target, so it is destroyed after
    // it, and the server outlives the dataset that refers to it.
    connection.attach(std::unique_ptr<dataset::ServerInterface>(server));
    Captura = &dialog;
    picker.setObjectName(QStringLiteral("ZPFldCOD_TERC"));
    picker.RemoteServer = &connection;
    picker.SQL = QStringList{QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC"), QStringLiteral("FROM TERCEROS")};
    picker.Variables = QStringList{QStringLiteral("cod_terc")};
    picker.Destino = QStringList{QStringLiteral("COD_TERC")};
    picker.Titulo = QStringLiteral(" Lista de Terceros");
    picker.DataSet = &target;
    target.SetCommandText(QStringLiteral("SELECT * FROM MOVS"));
}

CaptureTest::~CaptureTest()
{
    // These globals point at members, so they are cleared in the body, before the members are
    // destroyed.
    Captura = nullptr;
    PickerActual = nullptr;
    TitulosActuales = nullptr;
}

void CaptureTest::openTarget(bool editing)
{
    target.Open();
    if (editing)
        target.Edit();
}

QString CaptureTest::targetValue(const char* field) const
{
    return target.FieldByName(QString::fromLatin1(field)).AsString();
}

void ModalDriver::newPick()
{
    seen_ = nullptr;
    handled_ = false;
}

bool CaptureTest::pick()
{
    // Every pick shows the same dialog object, so without this a second pick would find handled_
    // still true and nothing would close the dialog.
    driver.newPick();
    return AbrirCaptura(&picker);
}

} // namespace capturetest
