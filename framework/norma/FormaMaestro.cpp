// The master form's behaviour: start-up through the session, the company
// selector and its change handler (run by name, so a screen's own runs),
// the status line with the changes not yet applied, the question asked
// before work pending is left, and the window of refused changes.

#include "framework/norma/FormaMaestro.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/ReconcileWindow.h"
#include "framework/kit/TZDatasetLog.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "framework/norma/Application.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "platform/rtl/BuildVersion.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Conversions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QLayout>
#include <QResizeEvent>
#include <QTimer>

namespace {

// States other than these three, not just the closed one, read as "Inactivo".
const char* stateName(dataset::TDataSetState state)
{
    switch (state) {
    case dataset::dsBrowse: return "Consulta";
    case dataset::dsEdit: return "Modificando";
    case dataset::dsInsert: return "Insertando";
    default: return "Inactivo";
    }
}

// What the clerk was about to do, as the question about pending work says it.
QString pendingOccasionText(session::PendingOccasion occasion)
{
    switch (occasion) {
    case session::PendingOccasion::CompanyChange: return QStringLiteral("cambiar de empresa");
    case session::PendingOccasion::Filtering: return QStringLiteral("filtrar los movimientos");
    case session::PendingOccasion::Refreshing: return QStringLiteral("refrescar los movimientos");
    case session::PendingOccasion::Printing: return QStringLiteral("imprimir los movimientos");
    case session::PendingOccasion::Exporting: return QStringLiteral("exportar la grilla");
    case session::PendingOccasion::Closing: break;
    }
    return QStringLiteral("cerrar");
}

QString pendingCountText(int waiting)
{
    return waiting == 1 ? QStringLiteral("1 cambio sin aplicar") : QStringLiteral("%1 cambios sin aplicar").arg(waiting);
}

} // namespace

TfrmFormaMaestro::TfrmFormaMaestro(session::ClerkSession& session, QWidget* parent)
    : QWidget(parent), DCOMCnction(&session.connection()), CdsGnEmpre(&session.companies()),
      CdsGnEmpr(&session.companyRecord()), dtsFrm(new dataset::DataSource(this)), ZDtstLgFrm(new TZDatasetLog(this)),
      session_(session)
{
    dtsFrm->setObjectName(QStringLiteral("dtsFrm"));
    ZDtstLgFrm->setObjectName(QStringLiteral("ZDtstLgFrm"));
    buildFrame();
    session_.setPendingChangesQuestion(this);
    session_.setRefusedChangesView(this);
    ZNvgdrFrm->RunRefresh = [this] { session_.refreshMovements(); };
    connect(BtnAplicarPendientes, &QPushButton::clicked, this, &TfrmFormaMaestro::applyPendingChanges);
    connect(BtnDescartarPendientes, &QPushButton::clicked, this, &TfrmFormaMaestro::discardPendingChanges);
    connect(cmbEmpresa, &QComboBox::activated, this, &TfrmFormaMaestro::chooseCompany);
    // Salir ends the task as closing its window does: the host's, when embedded.
    connect(Salir1, &QAction::triggered, this, [this] { window()->close(); });
    connect(dtsFrm, &dataset::DataSource::stateChanged, this, &TfrmFormaMaestro::updateStatus);
    connect(dtsFrm, &dataset::DataSource::recordMoved, this, &TfrmFormaMaestro::updateStatus);
    connect(dtsFrm, &dataset::DataSource::dataChanged, this, &TfrmFormaMaestro::updateStatus);
    connect(&session_, &session::ClerkSession::companySelected, this, &TfrmFormaMaestro::followCompany);
    connect(&session_, &session::ClerkSession::changesApplied, this, [this] {
        ZDtstLgFrm->record(QStringLiteral("cambios aplicados"));
        updatePendingChanges();
    });
    connect(&session_, &session::ClerkSession::changesRefused, this, [this] {
        ZDtstLgFrm->record(QStringLiteral("aplicación rechazada: %1 cambio(s)").arg(session_.refusedChanges().size()));
        updatePendingChanges();
    });
}

TfrmFormaMaestro::~TfrmFormaMaestro()
{
    session_.setPendingChangesQuestion(nullptr);
    session_.setRefusedChangesView(nullptr);
}

void TfrmFormaMaestro::FormCreate(QObject* /*Sender*/)
{
    // Signing in comes first, and an exception from it ends the start-up before the movements are
    // bound or the selector is filled. Under CreateForm the form is then deleted.
    session_.signIn();
    loadGridColors();
    // A screen that has given dtsFrm no dataset by now gets no movements bound.
    if (dataset::DataSet* movements = dtsFrm->DataSet())
        session_.bindMovements(*movements);
    fillCompanySelector();
}

void TfrmFormaMaestro::fillCompanySelector()
{
    // Both lists grow in the same pass, so a name and its code share one position, which is what
    // the combo box relies on.
    QStringList names, codes;
    for (const session::GrantedCompany& company : session_.grantedCompanies()) {
        codes << QString::number(company.code);
        names << company.name;
    }
    cmbEmpresa->Codigos = codes;
    cmbEmpresa->SetItems(names);
    // When the starting company is not among the granted ones, SetCodigo changes nothing and the
    // first company stays selected.
    cmbEmpresa->SetCodigo(QString::number(session_.startingCompany()));
}

void TfrmFormaMaestro::runCompanyChange()
{
    // Bound by name: the screen's own cmbEmpresaChange runs and calls this one first.
    const QMetaObject* meta = metaObject();
    // The search starts at the most derived class and reaches this one's own handler at the
    // latest, so the index is always found. Exceptions are not caught here: chooseCompany guards
    // the call, and other callers must expect them.
    const int index = meta->indexOfMethod("cmbEmpresaChange(QObject*)");
    meta->method(index).invoke(this, Qt::DirectConnection, Q_ARG(QObject*, cmbEmpresa));
}

// Whether the change was kept by the clerk, refused or done, the selector
// names the company the work is on, already while an error is shown.
void TfrmFormaMaestro::chooseCompany()
{
    const auto followCurrent = [this] { cmbEmpresa->SetCodigo(QString::number(Application->Tag)); };
    try {
        runCompanyChange();
    } catch (const std::exception& error) {
        followCurrent();
        kit::showError(error);
        return;
    }
    followCurrent();
}

void TfrmFormaMaestro::cmbEmpresaChange(QObject* /*Sender*/)
{
    session_.changeCompany(rtl::strToInt(cmbEmpresa->Codigo()));
}

// Every notes button of the screen follows the company; the screen's own
// buttons get their user from the screen.
void TfrmFormaMaestro::followCompany(int company)
{
    // The search goes through all levels, so buttons nested inside panels are reached too.
    for (TZNotas* notes : findChildren<TZNotas*>())
        notes->Empresa = company;
    assignBstr(&NotasZelvar->Usuario, gStCodiUsua);
}

void TfrmFormaMaestro::updateStatus()
{
    const dataset::DataSet* movements = dtsFrm->DataSet();
    const bool open = movements && movements->Active();
    LblRegistro->setText(open ? QStringLiteral("Registro %1 de %2").arg(qMax(movements->RecNo(), 0)).arg(movements->RecordCount())
                              : QString());
    LblEstado->setText(QString::fromUtf8(stateName(movements ? movements->State() : dataset::dsInactive)));
    updatePendingChanges();
}

// The changes posted and not yet applied (left for later, or refused) are
// counted on the status line until the clerk applies or discards them.
void TfrmFormaMaestro::updatePendingChanges()
{
    const dataset::DataSet* movements = dtsFrm->DataSet();
    const int waiting = movements && movements->Active() ? movements->ChangeCount() : 0;
    LblPendientes->setText(pendingCountText(waiting));
    for (QWidget* shown : {static_cast<QWidget*>(LblPendientes), static_cast<QWidget*>(BtnAplicarPendientes),
                           static_cast<QWidget*>(BtnDescartarPendientes)})
        shown->setVisible(waiting > 0);
}

void TfrmFormaMaestro::applyPendingChanges()
{
    kit::guarded([this] { session_.post(); });
    updatePendingChanges();
}

void TfrmFormaMaestro::discardPendingChanges()
{
    const int waiting = dtsFrm->DataSet() ? dtsFrm->DataSet()->ChangeCount() : 0;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Descartar cambios"),
                    QStringLiteral("¿Desea descartar %1? Los movimientos volverán a mostrar lo que hay en la base "
                                   "de datos.").arg(pendingCountText(waiting)),
                    QMessageBox::NoButton, this);
    QPushButton* discard = box.addButton(QStringLiteral("&Descartar"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == discard)
        kit::guarded([this] {
            session_.discardPendingChanges();
            session_.refreshMovements();
        });
    updatePendingChanges();
}

void TfrmFormaMaestro::AcercadeZelvaR1Click(QObject* /*Sender*/)
{
    QString text = QStringLiteral("ZelvaR - Gestión Administrativa de Recursos Humanos\n") + rtl::versionText();
    // The version and date of the client that started the task, when it gave them.
    const QString client = QStringList{gStVersionCliente, gStFechaCliente}.join(u' ').trimmed();
    if (!client.isEmpty())
        text += QStringLiteral("\nCliente: %1").arg(client);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Acerca de ZelvaR"), text, QMessageBox::Ok, this);
    box.setIconPixmap(ImgZelvar->pixmap());
    box.exec();
}

session::PendingAnswer TfrmFormaMaestro::askAboutPendingChanges(session::PendingOccasion occasion)
{
    const QString before = pendingOccasionText(occasion);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cambios sin aplicar"),
                    QStringLiteral("Hay cambios sin aplicar. ¿Desea aplicarlos antes de %1?").arg(before),
                    QMessageBox::NoButton, this);
    QPushButton* apply = box.addButton(QStringLiteral("&Aplicar"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Descartar"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(apply);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == apply)
        return session::PendingAnswer::Apply;
    return box.clickedButton() == discard ? session::PendingAnswer::Discard : session::PendingAnswer::Keep;
}

void TfrmFormaMaestro::closeEvent(QCloseEvent* event)
{
    // Starts as false so that an exception while settling, which guarded reports, leaves the form
    // open with its changes.
    bool settled = false;
    kit::guarded([&] { settled = session_.settlePendingChanges(session::PendingOccasion::Closing); });
    event->setAccepted(settled);
}

// Once the action that was refused has ended, so that the window's choices
// find the movements at rest.
void TfrmFormaMaestro::showRefusedChanges()
{
    QTimer::singleShot(0, this, &TfrmFormaMaestro::reconcileRefusedChanges);
}

void TfrmFormaMaestro::reconcileRefusedChanges()
{
    if (reconcileWindow_ || session_.refusedChanges().isEmpty())
        return;
    // After a dialog still open (the question that applied), not on top of it.
    if (QWidget* shown = QApplication::activeModalWidget()) {
        connect(shown, &QObject::destroyed, this, &TfrmFormaMaestro::reconcileRefusedChanges, Qt::QueuedConnection);
        return;
    }
    kit::ReconcileWindow window(session_.reconciliation(), this);
    reconcileWindow_ = &window;
    window.exec();
    updatePendingChanges();
}

// The product mark gives way to the buttons when the window is too narrow
// for both.
void TfrmFormaMaestro::resizeEvent(QResizeEvent* event)
{
    const QMargins band = GridPanel1->layout()->contentsMargins();
    const int withMark = PnlMenu->minimumSizeHint().width() + GridPanel1->layout()->spacing()
                         + PnlZelvaR->minimumSizeHint().width() + band.left() + band.right() + 2 * layout()->contentsMargins().left();
    PnlZelvaR->setVisible(event->size().width() >= withMark);
    QWidget::resizeEvent(event);
}

void TfrmFormaMaestro::CambiarTamano(int width, int height)
{
    resize(qMax(width, minimumWidth()), qMax(height, minimumHeight()));
}

void TfrmFormaMaestro::CambiarAltura(int height)
{
    // Going through CambiarTamano with the present width applies the minimum height here too.
    CambiarTamano(this->width(), height);
}
