// The data module's construction: its datasets from the declaration table,
// the events of the movement dataset, and its joins to the session's
// connection and company list and to the screen.

#include "data/DtmNmDmovs.h"

#include "data/DataSetDeclarations.h"
#include "data/DescriptionFields.h"
#include "data/MovementRecord.h"
#include "data/MovementScreen.h"
#include "data/RptNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/rtl/Exception.h"

// Builds the module in dependency order: each declared dataset goes into its public pointer, the
// movement dataset is configured, the description fields are resolved from those datasets, and the
// events are bound last. From then on QryNmDmovs drives the handlers, which read the catalog
// through descriptionFields_. joinConnection later supplies the server, the company list and the
// report, while the user code comes from screen_ when asked for.
TDtmNmDmovs::TDtmNmDmovs(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmDmovs"));
    for (const dmovs::DataSetDecl& decl : dmovs::dataSetDeclarations())
        this->*decl.member = dmovs::createDataSet(this, decl);
    dmovs::configureMovementDataSet(*QryNmDmovs);
    // Needs the pointers the loop has filled, and must exist before any event can fire, because
    // the calculation handler dereferences it without a check.
    descriptionFields_ = std::make_unique<dmovs::DescriptionFields>(*this);
    bindMovementEvents();
}

// Defined here, where DescriptionFields and RptNmDmovs are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
TDtmNmDmovs::~TDtmNmDmovs() = default;

QList<SClientDataSet*> TDtmNmDmovs::DataSets() const
{
    QList<SClientDataSet*> all;
    for (const dmovs::DataSetDecl& decl : dmovs::dataSetDeclarations())
        all.append(this->*decl.member);
    return all;
}

QList<SClientDataSet*> TDtmNmDmovs::LookupCatalog() const
{
    // QryBiEmple is not among them: calcEmployeeNames closes and reopens it with its own
    // parameters at every calculation.
    return {QryNmParIC, QryNmConce, QryNmBepro, QryNmCtaco, QryIcArbCc, QryGnCcost,
            QryNmSapCo, QryIcArbSu, QryIcArbPr, QryIcArbAr, QryGnTerce};
}

void TDtmNmDmovs::bindMovementEvents()
{
    using Handler = void (TDtmNmDmovs::*)(dataset::DataSet&);
    const struct {
        dataset::DataSet::Event dataset::DataSet::*event;
        Handler handler;
    } bindings[] = {
        {&dataset::DataSet::AfterOpen, &TDtmNmDmovs::QryNmDmovsAfterOpen},
        {&dataset::DataSet::AfterClose, &TDtmNmDmovs::QryNmDmovsAfterClose},
        {&dataset::DataSet::AfterInsert, &TDtmNmDmovs::QryNmDmovsAfterInsert},
        {&dataset::DataSet::BeforeEdit, &TDtmNmDmovs::QryNmDmovsBeforeEdit},
        {&dataset::DataSet::AfterEdit, &TDtmNmDmovs::QryNmDmovsAfterEdit},
        {&dataset::DataSet::AfterCancel, &TDtmNmDmovs::QryNmDmovsAfterCancel},
        {&dataset::DataSet::BeforeDelete, &TDtmNmDmovs::QryNmDmovsBeforeDelete},
        {&dataset::DataSet::AfterDelete, &TDtmNmDmovs::QryNmDmovsAfterDelete},
        {&dataset::DataSet::OnCalcFields, &TDtmNmDmovs::QryNmDmovsCalcFields},
        {&dataset::DataSet::OnNewRecord, &TDtmNmDmovs::QryNmDmovsNewRecord},
        // The concept caption follows the movement in front of the clerk.
        {&dataset::DataSet::AfterScroll, &TDtmNmDmovs::QryNmDmovsAfterScroll},
        {&dataset::DataSet::AfterPost, &TDtmNmDmovs::QryNmDmovsAfterPost},
    };
    // Each closure copies its handler, since the bindings table ends with this function while the
    // events live on.
    for (const auto& binding : bindings)
        QryNmDmovs->*binding.event = [this, handler = binding.handler](dataset::DataSet& data) { (this->*handler)(data); };
    QryNmDmovs->RecordLocked = &TDtmNmDmovs::isImputed;
    // Validating the date also writes its numeric copy to PRO_NECH: 15 March 2024 becomes
    // 20240315, and a null date clears it.
    QryNmDmovs->FieldByName(QStringLiteral("FEC_PROC")).OnValidate = [this](dataset::Field& field) {
        QryNmDmovsFEC_PROCValidate(field);
    };
}

void TDtmNmDmovs::joinConnection(SDCOMConnection& connection, dataset::DataSet& companies)
{
    for (SClientDataSet* dataSet : DataSets())
        dataSet->RemoteServer = &connection;
    // The datasets hold a plain pointer, so it is cleared when the connection is destroyed. With
    // the module as context, the slot disappears if the module goes first.
    connect(&connection, &QObject::destroyed, this, [this] {
        for (SClientDataSet* dataSet : DataSets())
            dataSet->RemoteServer = nullptr;
    });
    dataset::Field& companyName = movementField("DtfNmbEmpresa");
    companyName.SetLookupDataSet(&companies);
    connect(&companies, &QObject::destroyed, this, [&companyName] { companyName.SetLookupDataSet(nullptr); });
    attachReport(companies);
}

QString TDtmNmDmovs::screenUserCode() const
{
    // Raising here stops a new or edited movement before its audit stamp writes any field, as the
    // user code is fetched first.
    if (!screen_)
        throw rtl::Exception(QStringLiteral("No se pudo obtener el usuario: ninguna pantalla ofrece CodiUsua al módulo de datos"));
    return screen_->CodiUsua();
}

dataset::Field& TDtmNmDmovs::movementField(const char* name) const
{
    return QryNmDmovs->FieldByName(QLatin1String(name));
}

QString TDtmNmDmovs::movementType() const
{
    // Callers compare the type with one-letter texts, so a stored "N " has to arrive as "N".
    return descriptionFields_->movementType.AsUnpaddedString();
}
