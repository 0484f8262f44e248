// The clerk's session: sign-in, the company change in its order of steps,
// the movements' filter, and applying every posted change at once.

#include "framework/session/ClerkSession.h"

#include "framework/kit/GridExportTable.h"
#include "framework/kit/HostCondition.h"
#include "framework/kit/QbeStatement.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/SqlLiteral.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"
#include "framework/norma/FrameworkGlobals.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

namespace session {
namespace {

// Holds the state a clerk works with, namely the connection, the granted companies, the current
// company's record and the movements bound to it, and guards the moves between states. signIn
// opens the connection and the companies, and changeCompany then runs a list of steps that ends by
// reopening the movements. Operations that would read the movements again go through
// settlePendingChanges first, so unapplied work is applied, discarded or kept by the clerk's
// answer. Saves reach the server through apply, which raises when changes are refused.
const QString kUserParam = QStringLiteral("ZS_USUARIO");
const QString kCompanyParam = QStringLiteral("PSM_COD_EMPR");

// The dataset keeps the address of the connection, which therefore has to outlive it. It is
// returned closed.
std::unique_ptr<SClientDataSet> companyDataSet(const char* name, const char* provider, SDCOMConnection& connection)
{
    auto data = std::make_unique<SClientDataSet>();
    data->setObjectName(QLatin1String(name));
    data->RemoteServer = &connection;
    data->SetProviderName(QLatin1String(provider));
    return data;
}

// The framework's exceptions carry their text as a QString; what() of the others is bytes in the
// local encoding.
QString errorText(const std::exception& error)
{
    const auto* own = dynamic_cast<const rtl::Exception*>(&error);
    return own ? own->message() : QString::fromLocal8Bit(error.what());
}

// The global pointer is checked at each call, so a session may be created before the module is.
TDtmGnLibre& sharedQueries()
{
    if (!DtmGnLibre)
        throw rtl::Exception(QStringLiteral("El módulo de consultas libres aún no está creado"));
    return *DtmGnLibre;
}

} // namespace

// Members are initialised in the order of their declaration, so connection_ must be declared
// before the two datasets that take *connection_.
ClerkSession::ClerkSession()
    : connection_(std::make_unique<SDCOMConnection>()),
      companies_(companyDataSet("CdsGnEmpre", "DtsPGnEmpre", *connection_)),
      companyRecord_(companyDataSet("CdsGnEmpr", "DtsPGnEmpr", *connection_)),
      filter_(std::make_unique<kit::QbeQuery>())
{
    connection_->setObjectName(QStringLiteral("DCOMCnction"));
    companies_->Params().CreateParam(dataset::FieldType::String, kUserParam);
    companyRecord_->Params().CreateParam(dataset::FieldType::SmallInt, kCompanyParam);
}

ClerkSession::~ClerkSession()
{
    // The callback captures this, and a save after the session is gone would call into freed
    // memory. The movements must still exist at this point.
    if (movements_)
        movements_->OnChangeLogged = nullptr;
}

void ClerkSession::bindMovements(dataset::DataSet& movements)
{
    // The dataset bound before is detached, so its saves no longer reach this session.
    if (movements_)
        movements_->OnChangeLogged = nullptr;
    movements_ = &movements;
    // Bind while CommandText is still the designed statement: reopenMovements starts from this
    // copy at each company change, so company conditions do not pile up.
    designStatement_ = movements.CommandText();
    if (filter_->DataSet() != &movements)
        filter_->SetDataset(&movements);
    // A save sends what it posted; a change refused before waits for the
    // clerk's Aplicar, and no later save sends it again.
    movements.OnChangeLogged = [this](dataset::DataSet&) { apply(dataset::DataSet::ApplyScope::NotRefused); };
    // The reconciliation refers to the movements it was made for; reconciliation() makes a new one
    // when asked.
    reconciliation_.reset();
}

dataset::DataSet& ClerkSession::requireMovements() const
{
    if (!movements_)
        throw rtl::Exception(QStringLiteral("La sesión no tiene movimientos asignados"));
    return *movements_;
}

void ClerkSession::beginSignIn()
{
    const QString user = rtl::trim(gStParUsu);
    if (user.isEmpty())
        return;   // signIn says so
    connection_->ServerGUID = gStServerGUID;
    connection_->ServerName = gStServerName;
    // Takes the same arguments as the Open in signIn, with the user trimmed alike.
    connection_->BeginOpen(gStProtocolo, gStAliasCnx, gStParSrv, user, gStParPas);
}

void ClerkSession::signIn()
{
    const QString user = rtl::trim(gStParUsu);
    if (user.isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el usuario de la conexión"));
    connection_->Open(gStProtocolo, gStAliasCnx, gStParSrv, user, gStParPas);
    // The user's globals are set after Open has returned, so a failed connection leaves them as
    // they were. A user without companies is refused later, with the connection already open.
    gStCodiUsua = user;
    gStPassUsua = gStParPas;
    companies_->Close();
    companies_->ParamByName(kUserParam).SetAsString(gStCodiUsua);
    companies_->Open();
    if (companies_->IsEmpty())
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene empresas autorizadas").arg(gStCodiUsua));
}

// Reads the list by moving the cursor of companies_, which is shared, and puts it back by bookmark
// at the end. A closed dataset gives an empty list.
QList<GrantedCompany> ClerkSession::grantedCompanies() const
{
    QList<GrantedCompany> granted;
    if (!companies_->Active())
        return granted;
    const dataset::Bookmark here = companies_->GetBookmark();
    for (companies_->First(); !companies_->Eof(); companies_->Next())
        granted.append({companies_->FieldByName(QStringLiteral("COD_EMPR")).AsInteger(),
                        rtl::trim(companies_->FieldByName(QStringLiteral("NOM_EMPR")).AsString())});
    if (here.isValid())
        companies_->GotoBookmark(here);
    return granted;
}

int ClerkSession::startingCompany() const
{
    const QList<GrantedCompany> granted = grantedCompanies();
    if (granted.isEmpty())
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene empresas autorizadas").arg(gStCodiUsua));
    // The codes are compared as text: " 7 " is trimmed and finds company 7, while "07" finds none
    // and the first granted company is taken.
    const QString wanted = rtl::trim(gStParEmp);
    for (const GrantedCompany& company : granted)
        if (QString::number(company.code) == wanted)
            return company.code;
    return granted.first().code;
}

// Each step takes the company it runs for, so that the same steps take a
// failed change back. The screen's steps ask before they show anything, and
// the company's selection cannot fail: what they had stays when they raise.
QList<ClerkSession::CompanyStep> ClerkSession::companySteps()
{
    // The second value is keepsWhatItHadOnFailure. It is false for the steps that reopen a
    // dataset, since one that fails halfway may leave it closed.
    QList<CompanyStep> steps{{[this](int code) { selectCompany(code); }, true}};
    if (view_)
        steps.append({[this](int) { view_->showRelatedPrograms(); }, true});
    steps.append({[this](int code) { reopenCompanyRecord(code); }, false});
    const auto reload = [](SClientDataSet* lookup) {
        return CompanyStep{[lookup](int code) { sharedQueries().ReConsultar(*lookup, {QVariant(code)}); }, false};
    };
    // The first lookup is reloaded before the information keys are registered and the others
    // after. With a view and three lookups the list has eight steps: selection, programs, company
    // record, lookup, keys, two lookups, movements.
    if (!catalog_.isEmpty())
        steps.append(reload(catalog_.first()));
    if (view_)
        steps.append({[this](int) { view_->registerInformationKeys(); }, true});
    for (qsizetype i = 1; i < catalog_.size(); ++i)
        steps.append(reload(catalog_.at(i)));
    // The movements come last, so they open over lookups already loaded for the new company, and a
    // failure in an earlier step finds the previous movements still open.
    steps.append({[this](int code) { reopenMovements(code); }, false});
    return steps;
}

// Returns false when pending changes are kept, and raises when the change fails. The signal
// companyChanged goes out once the whole list has run.
bool ClerkSession::changeCompany(int code)
{
    if (!settlePendingChanges(PendingOccasion::CompanyChange))
        return false;
    // Read before the first step overwrites Tag. A value of 0 or less means there is no company to
    // go back to.
    const int previous = Application->Tag;
    const QList<CompanyStep> steps = companySteps();
    for (qsizetype step = 0; step < steps.size(); ++step) {
        try {
            steps.at(step).run(code);
        } catch (const std::exception& error) {
            // This call always raises, so the loop never goes on past a failed step.
            restoreCompany(steps, step, previous, errorText(error), code);
        }
    }
    emit companyChanged(code);
    return true;
}

// Runs the steps done again for the company before, and the failed one when
// it left a dataset closed, then raises; the movements close when the way
// back fails too.
void ClerkSession::restoreCompany(const QList<CompanyStep>& steps, qsizetype reached, int previous,
                                  const QString& reason, int code)
{
    const QString failed = QStringLiteral("No se pudo cambiar a la empresa %1: %2").arg(code).arg(reason);
    QString back;
    if (previous > 0) {
        // If step 2 fails and does not keep what it had, steps 0 to 2 run again; if step 1 fails
        // and does keep it, step 0 alone does. A failure of step 0 gives -1 and nothing is
        // repeated.
        const qsizetype last = steps.at(reached).keepsWhatItHadOnFailure ? reached - 1 : reached;
        for (qsizetype step = 0; step <= last && back.isEmpty(); ++step) {
            try {
                steps.at(step).run(previous);
            } catch (const std::exception& error) {
                back = errorText(error);
            }
        }
        if (back.isEmpty())
            throw rtl::Exception(failed + QStringLiteral("\nLa pantalla sigue en la empresa %1.").arg(previous));
    }
    // Reached when there was no previous company or the way back failed; open movements could then
    // belong to a company other than the selected one.
    if (movements_)
        movements_->Close();
    if (previous > 0)
        throw rtl::Exception(failed + QStringLiteral("\nTampoco se pudo volver a la empresa %1: %2\n"
                                                     "Los movimientos se cerraron; elija de nuevo la empresa.")
                                          .arg(previous)
                                          .arg(back));
    throw rtl::Exception(failed);
}

void ClerkSession::selectCompany(int code)
{
    // Tag and gStCodiEmpr hold the same company, as number and as text, and must change together.
    Application->Tag = code;
    gStCodiEmpr = QString::number(code);
    gStCodiUsua = rtl::trim(gStParUsu);
    gStPassUsua = gStParPas;
    // Locate also leaves companies_ on the chosen company. If the row or the USU_TIPO field is not
    // found, gStTipoUsuario keeps its value.
    if (companies_->Active() && companies_->Locate(QStringLiteral("COD_EMPR"), code))
        if (const dataset::Field* type = companies_->FindField(QStringLiteral("USU_TIPO")))
            gStTipoUsuario = rtl::trim(type->AsString());
    emit companySelected(code);
}

void ClerkSession::reopenCompanyRecord(int code)
{
    companyRecord_->Close();
    // The parameter was created as SmallInt, so a company code has to fit in 16 bits, up to 32767.
    companyRecord_->ParamByName(kCompanyParam).SetAsSmallInt(qint16(code));
    companyRecord_->Open();
}

void ClerkSession::reopenMovements(int code)
{
    if (!movements_)
        return;
    movements_->Close();
    const QString company = QStringLiteral("COD_EMPR = ") + kit::sqlLiteral(code);
    // For company 7 the condition COD_EMPR = 7 is added to the designed statement. It belongs to
    // the base, so the clerk's criteria, set separately in filterMovements, do not replace it.
    filter_->SetSentenciaBase(kit::withCondition(designStatement_, company, false));
    filter_->Tag = 1;
    const QString condition = rtl::trim(hostCondition_);
    if (!condition.isEmpty())
        filter_->SetCondicionFija(movementCriteria(condition));
    filter_->Ejecutar();
}

QList<kit::QbeCriterion> ClerkSession::movementCriteria(const QString& text) const
{
    const dataset::DataSet& movements = requireMovements();
    const auto columnOf = [&movements](const QString& name) -> std::optional<kit::QbeColumn> {
        const dataset::Field* field = movements.FindField(name);
        // Calculated and lookup fields have no column of their own in the query, and blobs are not
        // offered for comparison; for these and for unknown names the parser gets no column.
        if (!field || field->FieldKind() != dataset::fkData || field->DataType() == dataset::FieldType::Blob)
            return std::nullopt;
        return kit::QbeColumn{field->FieldName(), field->DisplayLabel(), field->DataType()};
    };
    return kit::parseHostCondition(text, columnOf);
}

bool ClerkSession::filterMovements(const QList<kit::QbeCriterion>& criteria)
{
    requireMovements();
    // Settling comes before SetCriterios, so when the clerk keeps the changes the filter still has
    // its former criteria.
    if (!settlePendingChanges(PendingOccasion::Filtering))
        return false;
    filter_->SetCriterios(criteria);
    filter_->Ejecutar();
    return true;
}

bool ClerkSession::refreshMovements(PendingOccasion occasion)
{
    dataset::DataSet& movements = requireMovements();
    if (!settlePendingChanges(occasion))
        return false;
    movements.Refresh();
    return true;
}

bool ClerkSession::readMovementsForOutput(PendingOccasion occasion)
{
    // Closed movements count as ready: there is nothing pending and nothing to read again, so the
    // answer is true.
    return !requireMovements().Active() || refreshMovements(occasion);
}

// The report and the export never run over movements other than those asked for.
void ClerkSession::requireFiltered(const QString& criteria)
{
    // Blank criteria leave the movements as they stand. A false answer becomes an exception
    // because the caller would otherwise write rows that do not match its criteria.
    if (!criteria.trimmed().isEmpty() && !filterMovements(movementCriteria(criteria)))
        throw rtl::Exception(QStringLiteral("Hay cambios sin aplicar en los movimientos: aplíquelos o descártelos "
                                            "antes de filtrar"));
}

bool ClerkSession::hasPendingChanges() const
{
    // An edit in progress counts as pending although it is not yet in the change log, hence the
    // test of the state beside the count.
    return movements_ && movements_->Active()
        && (movements_->ChangeCount() > 0 || movements_->State() != dataset::dsBrowse);
}

void ClerkSession::post()
{
    // An edit in progress has to be posted first to be in the log, which then goes out whole,
    // including changes refused before.
    requireMovements().CheckBrowseMode();
    applyPosted();
}

void ClerkSession::applyPosted()
{
    apply(dataset::DataSet::ApplyScope::WholeLog);
}

// Ends in one of three ways: it returns quietly when the scope holds no change, emits
// changesApplied when none is refused, or emits changesRefused and raises.
void ClerkSession::apply(dataset::DataSet::ApplyScope scope)
{
    dataset::DataSet& movements = requireMovements();
    if (movements.ChangeCount(scope) == 0)
        return;
    if (movements.ApplyUpdates(-1, scope) == 0) {
        emit changesApplied();
        return;
    }
    QString reason;
    // The loop does not stop at the first error, so with several refused changes the reason given
    // is that of the last one in the log.
    for (const dataset::PendingChange& change : movements.PendingChanges())
        if (!change.error.isEmpty())
            reason = change.error;
    if (reason.isEmpty())
        reason = QStringLiteral("El servidor rechazó los cambios");
    emit changesRefused(reason);
    // The view presents the refusal itself. The exception still has to follow, to stop the caller,
    // and its type says that the error has been shown.
    if (refusedView_) {
        refusedView_->showRefusedChanges();
        throw rtl::EShownElsewhere(reason);
    }
    throw rtl::Exception(reason);
}

bool ClerkSession::settlePendingChanges(PendingOccasion occasion)
{
    if (!hasPendingChanges())
        return true;
    // With nobody to ask, the changes are kept and the operation is called off.
    if (!question_)
        return false;
    switch (question_->askAboutPendingChanges(occasion)) {
    case PendingAnswer::Keep:
        return false;
    case PendingAnswer::Apply:
        // post() raises if the server refuses something, so true is returned only once the changes
        // went through.
        post();
        return true;
    case PendingAnswer::Discard:
        discardPendingChanges();
        return true;
    }
    return false;
}

void ClerkSession::discardPendingChanges()
{
    if (!movements_ || !movements_->Active())
        return;
    // The open edit is cancelled before the log is emptied, which leaves the dataset browsing with
    // nothing pending.
    if (movements_->State() != dataset::dsBrowse)
        movements_->Cancel();
    movements_->CancelUpdates();
}

QList<dataset::PendingChange> ClerkSession::refusedChanges() const
{
    QList<dataset::PendingChange> refused;
    if (movements_)
        for (const dataset::PendingChange& change : movements_->PendingChanges())
            if (!change.error.isEmpty())
                refused.append(change);
    return refused;
}

void ClerkSession::setMovementSummary(const QStringList& fields)
{
    movementSummary_ = fields;
    // The summary fields are handed over when the reconciliation is made, so an existing one would
    // go on using the old list.
    reconciliation_.reset();
}

// The reference is good until the next bindMovements or setMovementSummary, both of which destroy
// the object. Its apply step sends the whole log, because the refused changes are the ones to send
// again.
dataset::Reconciliation& ClerkSession::reconciliation()
{
    if (!reconciliation_)
        reconciliation_ = std::make_unique<dataset::Reconciliation>(requireMovements(), [this] { applyPosted(); },
                                                                    movementSummary_);
    return *reconciliation_;
}

report::Report& ClerkSession::report() const
{
    if (!report_)
        throw rtl::Exception(QStringLiteral("El módulo no ofrece el reporte de movimientos"));
    return *report_;
}

void ClerkSession::writeReport(const QString& criteria, report::PageExporter& file)
{
    // Asking for the report first means that a module without one raises before the movements are
    // filtered.
    report::Report& movementReport = report();
    requireFiltered(criteria);
    report::exportReport(movementReport, file);
}

bool ClerkSession::writeExport(const QString& criteria, kit::GridExportFile& file, const kit::GridProgress& progress)
{
    dataset::DataSet& movements = requireMovements();
    requireFiltered(criteria);
    // The export needs no grid on screen: a temporary source and model present the movements in
    // exportColumns_. The source is declared first so that it outlives the model that points to
    // it.
    dataset::DataSource source;
    source.SetDataSet(&movements);
    kit::DataSetModel grid;
    grid.SetColumns(exportColumns_);
    grid.SetDataSource(&source);
    return file.write(kit::GridExportTable(grid), progress, gridDocument(criteria.trimmed()));
}

kit::GridDocument ClerkSession::gridDocument(const QString& selection) const
{
    const int company = Application->Tag;
    // The name stays empty when the current company is not in the granted list, for instance while
    // that dataset is closed.
    QString companyName;
    for (const GrantedCompany& granted : grantedCompanies())
        if (granted.code == company)
            companyName = granted.name;
    return {QStringLiteral("Movimientos de la empresa %1").arg(company), gStCodiUsua, companyName,
            selection.isEmpty() ? QString() : QStringLiteral("Movimientos con %1.").arg(selection)};
}

} // namespace session
