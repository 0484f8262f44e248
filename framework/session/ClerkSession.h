#pragma once
// ClerkSession: the clerk's work in one started module, without widgets.
// It owns the connection to the application server, the granted companies
// (CdsGnEmpre), the current company's record (CdsGnEmpr) and the filter of
// the movements, and it is the one path for what the clerk does with them:
//
//   signIn()                 opens the connection with the start globals and
//                            the user's granted companies
//   changeCompany(code)      the company change, every step in its order,
//                            once the work pending is settled; a step that
//                            fails takes every step back to the company before
//   filterMovements(c)       settles the work pending, then filters
//   refreshMovements()       settles the work pending, then reads again;
//                            readMovementsForOutput() as well, before the
//                            screen prints or exports
//   post(), applyPosted()    every post and delete of the movements reaches
//                            the change log and is applied at once (a change
//                            refused before is sent again only by the
//                            clerk's own apply, not by a later save); a refusal
//                            goes to the RefusedChangesView when there is one,
//                            raises with the server's reason, and the change
//                            stays in the log
//   settlePendingChanges()   asks the PendingChangesQuestion, then applies,
//                            discards or keeps the work
//   discardPendingChanges()  drops the work without asking (stop)
//   reconciliation()         the reconcile step: the changes the server
//                            refused, compared with the stored rows, and the
//                            clerk's choice for each
//   writeReport(c, file)     the module's report over the filtered movements
//   writeExport(c, file)     the filtered movements as the grid's columns,
//                            for a spreadsheet, with no grid shown
//   gridDocument(s)          what an exported workbook says of itself
//
// Widgets only show it: the master form forwards the clerk's actions here and
// follows the typed signals. The module joins it to its data module and
// screen (setCompanyCatalog, setCompanyView, setReport,
// setExportColumns) before the first
// company change; the current company stays in Application->Tag.

#include "framework/kit/DataSetModel.h"
#include "framework/kit/GridExport.h"
#include "framework/kit/QbeQuery.h"
#include "framework/session/ClerkView.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Reconciliation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class SClientDataSet;
class SDCOMConnection;
namespace report {
class PageExporter;
class Report;
}

namespace session {

class CompanyView;

struct GrantedCompany {
    int code = 0;
    QString name;
};

class ClerkSession : public QObject {
    Q_OBJECT

public:
    ClerkSession();
    ~ClerkSession() override;

    SDCOMConnection& connection() const { return *connection_; }
    SClientDataSet& companies() const { return *companies_; }
    SClientDataSet& companyRecord() const { return *companyRecord_; }
    kit::QbeQuery& filter() const { return *filter_; }

    // Joining, before signIn. The movements' statement as it stands is the
    // design statement that every company change filters anew.
    void bindMovements(dataset::DataSet& movements);
    // The movement fields that tell one refused movement from another.
    void setMovementSummary(const QStringList& fields);
    dataset::DataSet* movements() const { return movements_.data(); }
    // The company's lookup datasets in reload order: the first is reloaded
    // apart (step 8), the others last (step 10).
    void setCompanyCatalog(const QList<SClientDataSet*>& catalog) { catalog_ = catalog; }
    void setCompanyView(CompanyView* view) { view_ = view; }
    void setPendingChangesQuestion(PendingChangesQuestion* question) { question_ = question; }
    // With a view, a refused apply is shown there and raises an
    // rtl::EShownElsewhere; without one, a plain rtl::Exception.
    void setRefusedChangesView(RefusedChangesView* view) { refusedView_ = view; }
    void setReport(report::Report* report) { report_ = report; }
    // The movement grid's columns, as the screen declares them for its grid.
    void setExportColumns(const QList<kit::GridColumn>& columns) { exportColumns_ = columns; }
    // The host's additional condition ("AND COL op value ..."), kept under
    // every filter of the movements; empty for none.
    void setHostCondition(const QString& condition) { hostCondition_ = condition; }
    const QString& hostCondition() const { return hostCondition_; }

    // Opens the connection with gStProtocolo, gStAliasCnx, gStParSrv,
    // gStParUsu and gStParPas, sets gStCodiUsua and gStPassUsua and opens the
    // user's granted companies; raises when there is none.
    void signIn();
    // Begins signIn's connection on a thread of its own, under the module's
    // identity (gStServerGUID, gStServerName), so that the screen is built
    // while the password is checked; signIn then takes its outcome.
    void beginSignIn();
    QList<GrantedCompany> grantedCompanies() const;
    // The host's company (gStParEmp) when it is granted, else the first.
    int startingCompany() const;

    // 1 the company becomes current (Application->Tag and the globals);
    // 2-6 the screen shows the related programs; 7 the company record is
    // reopened; 8 the first catalog dataset is reloaded; 9 the screen
    // registers its information keys; 10 the rest of the catalog is
    // reloaded; then the movements are reopened for the company. A step that
    // raises ends the change: the steps done, and the failed one when it
    // left a dataset closed, are run again for the company before, so that
    // everything is on that company, and the error is raised naming both.
    // When going back fails too (or there was no company before) the
    // movements are closed, so that nothing is shown or saved over two
    // companies or over a catalog that could not be read.
    // Work pending is settled first, as before closing: when the clerk keeps
    // it nothing changes and the answer is false; when applying it is
    // refused, the refusal is raised and nothing changes either.
    bool changeCompany(int code);

    // The clerk's criteria over the movements' columns, as the filter bar
    // makes them; the text form is the host condition's ("COL op value [AND ...]").
    // Both read the movements again once the work pending is settled; false,
    // and nothing read, when the clerk keeps it.
    bool filterMovements(const QList<kit::QbeCriterion>& criteria);
    bool refreshMovements(PendingOccasion occasion = PendingOccasion::Refreshing);
    // Before the screen prints or exports the movements (occasion Printing or
    // Exporting): the same settling and reading again when they are open, so
    // that the output holds what the database holds and never a change not
    // applied; false, and nothing read, when the clerk keeps the work.
    bool readMovementsForOutput(PendingOccasion occasion);
    QList<kit::QbeCriterion> movementCriteria(const QString& text) const;

    bool hasPendingChanges() const;
    void post();          // the edit in progress, then its change applied
    void applyPosted();   // the whole log; raises with the server's reason when it refuses
    // True when the work may go on: nothing pending, applied, or discarded.
    // Without a question set, pending work is kept and the answer is false.
    // An apply the server refuses raises, and the work stays.
    bool settlePendingChanges(PendingOccasion occasion = PendingOccasion::Closing);
    // The edit in progress cancelled and the log dropped, without a question:
    // the stop of the module, after the host has asked.
    void discardPendingChanges();
    QList<dataset::PendingChange> refusedChanges() const;
    // The refused changes of the movements and the clerk's choices for them;
    // keeping one's own applies through applyPosted.
    dataset::Reconciliation& reconciliation();

    // The report over the movements, filtered by criteria (the text form
    // above; empty for all of the company's), written to file.
    report::Report& report() const;
    void writeReport(const QString& criteria, report::PageExporter& file);
    // The movements, filtered the same way, in the grid's columns with their
    // titles and display formats; false when progress cancels.
    bool writeExport(const QString& criteria, kit::GridExportFile& file, const kit::GridProgress& progress = {});
    // The movements of the current company, for the user, selected by
    // selection (empty: all of them).
    kit::GridDocument gridDocument(const QString& selection) const;

signals:
    void companySelected(int company);   // step 1 done
    void companyChanged(int company);    // every step done
    void changesApplied();
    void changesRefused(const QString& reason);

private:
    struct CompanyStep {
        std::function<void(int code)> run;
        bool keepsWhatItHadOnFailure;   // false: a dataset it closed before it failed
    };
    QList<CompanyStep> companySteps();
    void restoreCompany(const QList<CompanyStep>& steps, qsizetype reached, int previous, const QString& reason, int code);
    void apply(dataset::DataSet::ApplyScope scope);
    void requireFiltered(const QString& criteria);
    void selectCompany(int code);
    void reopenCompanyRecord(int code);
    void reopenMovements(int code);
    dataset::DataSet& requireMovements() const;

    std::unique_ptr<SDCOMConnection> connection_;
    std::unique_ptr<SClientDataSet> companies_;
    std::unique_ptr<SClientDataSet> companyRecord_;
    std::unique_ptr<kit::QbeQuery> filter_;
    QPointer<dataset::DataSet> movements_;
    QString designStatement_;
    QString hostCondition_;
    QStringList movementSummary_;
    std::unique_ptr<dataset::Reconciliation> reconciliation_;
    QList<SClientDataSet*> catalog_;
    CompanyView* view_ = nullptr;
    PendingChangesQuestion* question_ = nullptr;
    RefusedChangesView* refusedView_ = nullptr;
    report::Report* report_ = nullptr;
    QList<kit::GridColumn> exportColumns_;
};

} // namespace session
