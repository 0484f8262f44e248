// The master form's behaviour: start-up against the server, the company
// selector and its change handler (run by name, so a screen's own runs),
// the movement statement per company, and applying posted changes at once.

#include "framework/norma/FormaMaestro.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/HostCondition.h"
#include "framework/kit/QbeStatement.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/SqlLiteral.h"
#include "framework/kit/TZDatasetLog.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/kit/TZsCmbCodigo.h"
#include "framework/norma/Application.h"
#include "framework/norma/ExceptionDisplay.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>

namespace {

// Kit widgets report through the process's one exception display.
const bool kitErrorsRouted = (kit::setErrorDisplay(&showException), true);

const char* stateName(dataset::TDataSetState state)
{
    switch (state) {
    case dataset::dsBrowse: return "Consulta";
    case dataset::dsEdit: return "Modificando";
    case dataset::dsInsert: return "Insertando";
    default: return "Inactivo";
    }
}

} // namespace

TfrmFormaMaestro::TfrmFormaMaestro(QWidget* parent)
    : QWidget(parent), DCOMCnction(new SDCOMConnection(this)), dtsFrm(new dataset::DataSource(this)),
      CdsGnEmpre(new SClientDataSet(this)), CdsGnEmpr(new SClientDataSet(this)), ZDtstLgFrm(new TZDatasetLog(this))
{
    Q_UNUSED(kitErrorsRouted);
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));
    dtsFrm->setObjectName(QStringLiteral("dtsFrm"));
    CdsGnEmpre->setObjectName(QStringLiteral("CdsGnEmpre"));
    CdsGnEmpre->RemoteServer = DCOMCnction;
    CdsGnEmpre->SetProviderName(QStringLiteral("DtsPGnEmpre"));
    CdsGnEmpre->Params().CreateParam(dataset::FieldType::String, QStringLiteral("ZS_USUARIO"));
    // The company-dependent dataset: a screen reopens it for every company it switches to.
    CdsGnEmpr->setObjectName(QStringLiteral("CdsGnEmpr"));
    CdsGnEmpr->RemoteServer = DCOMCnction;
    CdsGnEmpr->SetProviderName(QStringLiteral("DtsPGnEmpr"));
    CdsGnEmpr->Params().CreateParam(dataset::FieldType::SmallInt, QStringLiteral("PSM_COD_EMPR"));
    ZDtstLgFrm->setObjectName(QStringLiteral("ZDtstLgFrm"));
    buildFrame();
    connect(cmbEmpresa, &QComboBox::activated, this, [this] { kit::guarded([this] { runCompanyChange(); }); });
    connect(Salir1, &QAction::triggered, this, &QWidget::close);
    connect(dtsFrm, &dataset::DataSource::stateChanged, this, &TfrmFormaMaestro::updateStatus);
    connect(dtsFrm, &dataset::DataSource::recordMoved, this, &TfrmFormaMaestro::updateStatus);
    connect(dtsFrm, &dataset::DataSource::dataChanged, this, &TfrmFormaMaestro::updateStatus);
}

TfrmFormaMaestro::~TfrmFormaMaestro() = default;

void TfrmFormaMaestro::FormCreate(QObject* /*Sender*/)
{
    const QString user = rtl::trim(gStParUsu);
    if (user.isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el usuario de la conexión"));
    DCOMCnction->Open(gStProtocolo, gStAliasCnx, gStParSrv, user, gStParPas);
    gStCodiUsua = user;
    gStPassUsua = gStParPas;
    loadGridColors();
    if (dataset::DataSet* movements = dtsFrm->DataSet()) {
        designStatement_ = movements->CommandText();
        movements->AfterPost = [previous = movements->AfterPost, this](dataset::DataSet& d) {
            if (previous) previous(d);
            applyPosted();
        };
        movements->AfterDelete = [previous = movements->AfterDelete, this](dataset::DataSet& d) {
            if (previous) previous(d);
            applyPosted();
        };
    }
    openCompanies();
}

void TfrmFormaMaestro::openCompanies()
{
    CdsGnEmpre->Close();
    CdsGnEmpre->ParamByName(QStringLiteral("ZS_USUARIO")).SetAsString(gStCodiUsua);
    CdsGnEmpre->Open();
    QStringList names, codes;
    for (CdsGnEmpre->First(); !CdsGnEmpre->Eof(); CdsGnEmpre->Next()) {
        codes << QString::number(CdsGnEmpre->FieldByName(QStringLiteral("COD_EMPR")).AsInteger());
        names << rtl::trim(CdsGnEmpre->FieldByName(QStringLiteral("NOM_EMPR")).AsString());
    }
    if (codes.isEmpty())
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene empresas autorizadas").arg(gStCodiUsua));
    cmbEmpresa->Codigos = codes;
    cmbEmpresa->SetItems(names);
    const QString wanted = rtl::trim(gStParEmp);
    if (!cmbEmpresa->SetCodigo(wanted))
        cmbEmpresa->setCurrentIndex(0);
}

void TfrmFormaMaestro::runCompanyChange()
{
    // Bound by name: the screen's own cmbEmpresaChange runs and calls this one first.
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfMethod("cmbEmpresaChange(QObject*)");
    meta->method(index).invoke(this, Qt::DirectConnection, Q_ARG(QObject*, cmbEmpresa));
    reopenMovements();
}

void TfrmFormaMaestro::cmbEmpresaChange(QObject* /*Sender*/)
{
    const QString code = cmbEmpresa->Codigo();
    Application->Tag = rtl::strToInt(code);
    gStCodiEmpr = code;
    gStCodiUsua = rtl::trim(gStParUsu);
    gStPassUsua = gStParPas;
    if (CdsGnEmpre->Locate(QStringLiteral("COD_EMPR"), Application->Tag))
        if (const dataset::Field* type = CdsGnEmpre->FindField(QStringLiteral("USU_TIPO")))
            gStTipoUsuario = rtl::trim(type->AsString());
    // Every notes button of the screen follows the company; the screen's own
    // buttons get their user from the screen.
    for (TZNotas* notes : findChildren<TZNotas*>())
        notes->Empresa = Application->Tag;
    assignBstr(&NotasZelvar->Usuario, gStCodiUsua);
}

void TfrmFormaMaestro::reopenMovements()
{
    dataset::DataSet* movements = dtsFrm->DataSet();
    if (!movements)
        return;
    movements->Close();
    const QString company = QStringLiteral("COD_EMPR = ") + kit::sqlLiteral(Application->Tag);
    DBQbe1->SetSentenciaBase(kit::withCondition(designStatement_, company, false));
    DBQbe1->Tag = 1;
    const QString hostCondition = rtl::trim(gStParHpv);
    if (!hostCondition.isEmpty()) {
        const auto columnOf = [movements](const QString& name) -> std::optional<kit::QbeColumn> {
            const dataset::Field* field = movements->FindField(name);
            if (!field || field->FieldKind() != dataset::fkData)
                return std::nullopt;
            return kit::QbeColumn{field->FieldName(), field->DisplayLabel(), field->DataType()};
        };
        DBQbe1->SetCondicionFija(kit::qbeCondition(kit::parseHostCondition(hostCondition, columnOf), DBQbe1->options()));
    }
    DBQbe1->Ejecutar();
}

void TfrmFormaMaestro::applyPosted()
{
    dataset::DataSet* movements = dtsFrm->DataSet();
    if (!movements || movements->ChangeCount() == 0)
        return;
    const int refused = movements->ApplyUpdates(-1);
    ZDtstLgFrm->record(refused == 0 ? QStringLiteral("cambios aplicados")
                                    : QStringLiteral("aplicación rechazada: %1 cambio(s)").arg(refused));
    if (refused == 0)
        return;
    QString reason;
    for (const dataset::PendingChange& change : movements->PendingChanges())
        if (!change.error.isEmpty())
            reason = change.error;
    throw rtl::Exception(reason.isEmpty() ? QStringLiteral("El servidor rechazó los cambios") : reason);
}

void TfrmFormaMaestro::updateStatus()
{
    const dataset::DataSet* movements = dtsFrm->DataSet();
    const bool open = movements && movements->Active();
    LblRegistro->setText(open ? QStringLiteral("Registro %1 de %2").arg(qMax(movements->RecNo(), 0)).arg(movements->RecordCount())
                              : QString());
    LblEstado->setText(QString::fromUtf8(stateName(movements ? movements->State() : dataset::dsInactive)));
}

void TfrmFormaMaestro::AcercadeZelvaR1Click(QObject* /*Sender*/)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Acerca de ZelvaR"),
                    QStringLiteral("ZelvaR - Gestión Administrativa de Recursos Humanos\nVersión %1 %2")
                        .arg(gStVersionCliente, gStFechaCliente),
                    QMessageBox::Ok, this);
    box.setIconPixmap(ImgZelvar->pixmap());
    box.exec();
}

void TfrmFormaMaestro::closeEvent(QCloseEvent* event)
{
    dataset::DataSet* movements = dtsFrm->DataSet();
    const bool pending = movements && movements->Active()
        && (movements->ChangeCount() > 0 || movements->State() != dataset::dsBrowse);
    if (!pending) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(this, QStringLiteral("Cambios sin aplicar"),
                                              QStringLiteral("Hay cambios sin aplicar. ¿Desea aplicarlos antes de cerrar?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    const bool done = kit::guarded([&] {
        if (answer == QMessageBox::Yes) {
            movements->CheckBrowseMode();
            applyPosted();
        } else {
            if (movements->State() != dataset::dsBrowse)
                movements->Cancel();
            movements->CancelUpdates();
        }
    });
    done ? event->accept() : event->ignore();
}

void TfrmFormaMaestro::CambiarTamano(int width, int height)
{
    resize(qMax(width, minimumWidth()), qMax(height, minimumHeight()));
}

void TfrmFormaMaestro::CambiarAltura(int height)
{
    CambiarTamano(this->width(), height);
}
