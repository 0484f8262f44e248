// The movement screen's behaviour: start-up, the company switch, the
// pickers' handlers and the operations found by name. The design (controls,
// inherited settings, bindings) is FrmNmDmovsDesign.cpp.

#include "screen/FrmNmDmovs.h"

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZInfoAyuda.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/Exception.h"
#include "platform/win/Bstr.h"
#include "screen/AccountCondition.h"
#include "screen/ConceptCaption.h"
#include "screen/FieldPickers.h"
#include "screen/RelatedPrograms.h"

namespace {

const QString kDataModule = QStringLiteral("DtmNmDmovs");
const QString kCompanyParam = QStringLiteral("PSM_COD_EMPR");

// The catalog after QryNmParIC, in the order a company switch reloads it.
constexpr const char* kCatalogAfterParIC[] = {
    "QryNmConce", "QryNmBepro", "QryNmCtaco", "QryIcArbCc", "QryGnCcost",
    "QryNmSapCo", "QryIcArbSu", "QryIcArbPr", "QryIcArbAr", "QryGnTerce",
};

QObject* dataModule()
{
    for (QObject* component : Application->components())
        if (component->objectName() == kDataModule)
            return component;
    return nullptr;
}

TDtmGnLibre& sharedQueries()
{
    if (!DtmGnLibre)
        throw rtl::Exception(QStringLiteral("El módulo de consultas libres aún no está creado"));
    return *DtmGnLibre;
}

SessionCredentials sessionCredentials()
{
    return {gStCodiUsua, gStPassUsua, gStCodiEmpr, gStTipoUsuario};
}

SClientDataSet* findModuleDataSet(const char* name)
{
    QObject* module = dataModule();
    return dynamic_cast<SClientDataSet*>(module ? module->findChild<QObject*>(QLatin1String(name)) : nullptr);
}

} // namespace

TFrmNmDmovs::~TFrmNmDmovs() = default;

SClientDataSet& TFrmNmDmovs::moduleDataSet(const char* name) const
{
    SClientDataSet* data = findModuleDataSet(name);
    if (!data)
        throw rtl::Exception(QStringLiteral("El módulo de datos no tiene el conjunto %1").arg(QLatin1String(name)));
    return *data;
}

SClientDataSet* TFrmNmDmovs::movementDataSet() const
{
    return findModuleDataSet("QryNmDmovs");
}

void TFrmNmDmovs::bindMovements()
{
    SClientDataSet& movements = moduleDataSet("QryNmDmovs");
    dtsFrm->SetDataSet(&movements);
    DBQbe1->SetDataset(&movements);
}

void TFrmNmDmovs::FormCreate(QObject* Sender)
{
    bindMovements();
    setNombProg(QStringLiteral("ZNmDmovs"));
    TfrmFormaMaestro::FormCreate(Sender);
    assignBstr(&ZNotas1->Usuario, CodiUsua());
}

void TFrmNmDmovs::cmbEmpresaChange(QObject* Sender)
{
    TfrmFormaMaestro::cmbEmpresaChange(Sender);

    const QStringList entries = fetchRelatedEntries(DCOMCnction->AppServer(), sessionCredentials());
    ZInfoAyuda1->AsignarEventosMouseDown(relatedLabels(), QVariantList(entries.begin(), entries.end()));

    reopenCompanyDataSet();
    const QVariantList company{QVariant(int(Application->Tag))};
    sharedQueries().ReConsultar(moduleDataSet("QryNmParIC"), company);
    for (const RelatedProgram& related : kRelatedPrograms)
        if (related.keyVariable)
            ZInfoAyuda1->CrearLlavesInformacion(QString::fromUtf16(related.keyVariable),
                                                QString::fromUtf16(related.keyField),
                                                findChild<QLabel*>(QLatin1String(related.label)));
    reloadCatalog(company);
}

QList<QLabel*> TFrmNmDmovs::relatedLabels() const
{
    QList<QLabel*> labels;
    for (const RelatedProgram& related : kRelatedPrograms)
        labels << findChild<QLabel*>(QLatin1String(related.label));
    return labels;
}

// The master form's company-dependent dataset is the one that takes the
// company in PSM_COD_EMPR.
void TFrmNmDmovs::reopenCompanyDataSet()
{
    for (QObject* child : children()) {
        auto* data = dynamic_cast<SClientDataSet*>(child);
        dataset::Parameter* company = data ? data->Params().FindParam(kCompanyParam) : nullptr;
        if (!company)
            continue;
        data->Close();
        company->SetAsSmallInt(qint16(Application->Tag));
        data->Open();
    }
}

void TFrmNmDmovs::reloadCatalog(const QVariantList& company)
{
    for (const char* name : kCatalogAfterParIC)
        sharedQueries().ReConsultar(moduleDataSet(name), company);
}

QString TFrmNmDmovs::CodiUsua()
{
    return gStCodiUsua;
}

void TFrmNmDmovs::Refrescar(const QString& pStTipApli)
{
    if (const std::optional<QString> caption = conceptCaptionFor(pStTipApli)) {
        Lblcod_conc->setText(*caption);
        Lblcod_conc->resize(Lblcod_conc->fontMetrics().horizontalAdvance(*caption), Lblcod_conc->height());
    }
}

QString TFrmNmDmovs::SentWhereCuen()
{
    return accountCondition(moduleDataSet("QryNmDmovs").CommandText());
}

// The preview prepares the report anew over the movements as the screen holds them.
void TFrmNmDmovs::BitBtnReporte(QObject* /*Sender*/)
{
    QObject* module = dataModule();
    auto* movementReport = module ? module->property("frxRptNmDmovs").value<report::Report*>() : nullptr;
    if (!movementReport)
        throw rtl::Exception(QStringLiteral("El reporte de movimientos no está disponible"));
    report::ReportPreview preview(*movementReport, this);
    preview.exec();
}

void TFrmNmDmovs::ZPFldCOD_CONCClick(QObject* /*Sender*/)
{
    fieldpickers::pickConcept(*ZPFldCOD_CONC, moduleDataSet("QryNmDmovs"), Application->Tag);
}

void TFrmNmDmovs::ZPFldCUE_CODIClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldCUE_CODI, fieldpickers::FixedList::Cuentas, Application->Tag);
}

void TFrmNmDmovs::ZPFldARB_CCECClick(QObject* /*Sender*/)
{
    fieldpickers::pickCostCentre(*ZPFldARB_CCEC, moduleDataSet("QryNmParIC"), Application->Tag);
}

void TFrmNmDmovs::ZPFldARB_CSUCClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldARB_CSUC, fieldpickers::FixedList::Sucursales, Application->Tag);
}

void TFrmNmDmovs::ZPFldARB_CPROClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldARB_CPRO, fieldpickers::FixedList::Proyectos, Application->Tag);
}

void TFrmNmDmovs::ZPFldARB_CAREClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldARB_CARE, fieldpickers::FixedList::Areas, Application->Tag);
}

void TFrmNmDmovs::ZPFldCOD_TERCClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldCOD_TERC, fieldpickers::FixedList::Terceros, Application->Tag);
}

void TFrmNmDmovs::ZPFldEmpleadoClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldEmpleado, fieldpickers::FixedList::Empleados, Application->Tag);
}

void TFrmNmDmovs::DBEcod_emplExit(QObject* /*Sender*/)
{
    fieldpickers::fillContract(moduleDataSet("QryNmDmovs"), moduleDataSet("QryBiEmple"), Application->Tag);
}
