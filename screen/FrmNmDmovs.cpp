// The movement screen's behaviour: start-up, its steps of the company
// switch, the pickers' handlers and the operations found by name. The design (controls,
// inherited settings, bindings) is FrmNmDmovsDesign.cpp.

#include "screen/FrmNmDmovs.h"

#include "data/DtmNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TLabel.h"
#include "framework/kit/TZInfoAyuda.h"
#include "framework/kit/TZNotas.h"
#include "framework/kit/TZSDBQbe.h"
#include "framework/norma/Application.h"
#include "framework/norma/FrameworkGlobals.h"
#include "framework/session/ClerkSession.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/QtTextForms.h"
#include "screen/AccountCondition.h"
#include "screen/ConceptCaption.h"
#include "screen/FieldPickers.h"
#include "screen/RelatedPrograms.h"

namespace {

// Ties the movement screen to its data module and to the clerk's session. Start-up binds the
// movement data set first, then runs the master form's own start-up. A company change goes to the
// master form, and the session calls back showRelatedPrograms and registerInformationKeys, which
// both walk kRelatedPrograms so that labels, entries and keys stay in step. The picker handlers
// hand their control and Application->Tag to fieldpickers. The credentials are read from the
// globals at each call, so a request carries the user and company of that moment.
SessionCredentials sessionCredentials()
{
    return {gStCodiUsua, gStPassUsua, gStCodiEmpr, gStTipoUsuario};
}

} // namespace

// The session outlives the screen and holds the pointer the constructor gave it. Withdrawing it
// here keeps a later company change from calling a destroyed screen.
TFrmNmDmovs::~TFrmNmDmovs()
{
    Session().setCompanyView(nullptr);
}

void TFrmNmDmovs::bindMovements()
{
    dtsFrm->SetDataSet(data_.QryNmDmovs);
    DBQbe1->SetDataset(data_.QryNmDmovs);
}

// The data sets and the program name are in place before the master form's start-up runs; the
// notes get their user after it.
void TFrmNmDmovs::FormCreate(QObject* Sender)
{
    bindMovements();
    setNombProg(QStringLiteral("ZNmDmovs"));
    TfrmFormaMaestro::FormCreate(Sender);
    assignBstr(&ZNotas1->Usuario, CodiUsua());
}

// The session runs the change in its order and asks this screen for the
// steps that show here.
void TFrmNmDmovs::cmbEmpresaChange(QObject* Sender)
{
    TfrmFormaMaestro::cmbEmpresaChange(Sender);
}

void TFrmNmDmovs::showRelatedPrograms()
{
    // Labels and entries are matched by position alone: both follow the order of kRelatedPrograms,
    // so the first entry, for ZNmctaco, goes with Lblcod_cuen.
    const QStringList entries = fetchRelatedEntries(DCOMCnction->AppServer(), sessionCredentials());
    QList<QLabel*> labels;
    for (const RelatedProgram& related : kRelatedPrograms)
        labels << relatedLabel(related.label);
    ZInfoAyuda1->AsignarEventosMouseDown(labels, QVariantList(entries.begin(), entries.end()));
}

void TFrmNmDmovs::registerInformationKeys()
{
    // Rows with a null key variable are passed over. As the table stands, cod_cuen and cod_terc
    // are registered, and Label4 and Label5 get no key.
    for (const RelatedProgram& related : kRelatedPrograms)
        if (related.keyVariable)
            ZInfoAyuda1->CrearLlavesInformacion(QString::fromUtf16(related.keyVariable),
                                                QString::fromUtf16(related.keyField), relatedLabel(related.label));
}

QLabel* TFrmNmDmovs::relatedLabel(const char* name) const
{
    return designControl<TLabel>(name);
}

QString TFrmNmDmovs::CodiUsua()
{
    return gStCodiUsua;
}

void TFrmNmDmovs::Refrescar(const QString& pStTipApli)
{
    // A type without a caption leaves the label with its earlier text and width.
    if (const std::optional<QString> caption = conceptCaptionFor(pStTipApli)) {
        Lblcod_conc->setText(*caption);
        // The width is measured from the new text in the label's own font, so a longer caption is
        // not cut off; the height stays.
        Lblcod_conc->resize(Lblcod_conc->fontMetrics().horizontalAdvance(*caption), Lblcod_conc->height());
    }
}

QString TFrmNmDmovs::SentWhereCuen()
{
    // The condition is worked out from the statement as it stands at the call, so a changed
    // CommandText can change the answer.
    return accountCondition(data_.QryNmDmovs->CommandText());
}

// The preview prepares the session's report anew over the movements read
// again once the work pending is settled, so that no change the database
// does not hold is printed; kept, or cancelled while preparing, nothing is shown.
void TFrmNmDmovs::BitBtnReporte(QObject* /*Sender*/)
{
    if (!Session().readMovementsForOutput(session::PendingOccasion::Printing))
        return;
    report::ReportPreview preview(Session().report(), this);
    if (preview.prepared())
        preview.exec();
}

void TFrmNmDmovs::ZPFldCOD_CONCClick(QObject* /*Sender*/)
{
    fieldpickers::pickConcept(*ZPFldCOD_CONC, *data_.QryNmDmovs, Application->Tag);
}

void TFrmNmDmovs::ZPFldCUE_CODIClick(QObject* /*Sender*/)
{
    fieldpickers::pickFromList(*ZPFldCUE_CODI, fieldpickers::FixedList::Cuentas, Application->Tag);
}

void TFrmNmDmovs::ZPFldARB_CCECClick(QObject* /*Sender*/)
{
    // This picker works with QryNmParIC, where the concept picker works with the movements.
    fieldpickers::pickCostCentre(*ZPFldARB_CCEC, *data_.QryNmParIC, Application->Tag);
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

// Runs when the employee edit loses the focus, called by eventFilter once the edit has handled
// that event.
void TFrmNmDmovs::DBEcod_emplExit(QObject* /*Sender*/)
{
    fieldpickers::fillContract(*data_.QryNmDmovs, *data_.QryBiEmple, Application->Tag);
}
