#pragma once
// A report: its definition, the data sources it walks, its variables in
// categories, script variables and the get-value callback, and preparing it
// into pages. Pages are handed over one at a time as they are laid out, so a
// long report never holds more than the page being filled.

#include "platform/report/PageExporter.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportDefinition.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

class ReportDataSource;

struct ReportVariable {
    QString category;
    QString name;
    QVariant value;
};

// Called for a variable that is not a script variable: setting value answers it,
// leaving it invalid leaves the name to the variables of the definition.
using GetValueHandler = std::function<void(const QString& name, QVariant& value)>;

// Receives each finished page; returning false stops preparing.
using PageSink = std::function<bool(Page&& page)>;

// Called as each record of the master source is laid out: recordsDone of
// recordCount (-1 when the source cannot tell), on page pageNumber;
// returning false stops preparing.
using PrepareProgress = std::function<bool(int recordsDone, int recordCount, int pageNumber)>;

class Report {
public:
    explicit Report(ReportDefinition definition = {});

    ReportDefinition& definition() { return definition_; }
    const ReportDefinition& definition() const { return definition_; }

    // Sources are not owned and must outlive preparing.
    void addDataSource(ReportDataSource& source);
    ReportDataSource* dataSource(const QString& name) const;

    void addVariable(const QString& category, const QString& name, const QVariant& value = {});
    const std::vector<ReportVariable>& variables() const { return variables_; }
    QStringList categories() const;

    void setGetValue(GetValueHandler handler) { getValue_ = std::move(handler); }
    void setScriptVariable(const QString& name, const QVariant& value);
    QVariant scriptVariable(const QString& name) const;

    // Script variables first, then the get-value callback, then the declared
    // variables; an unknown name raises ReportError.
    QVariant variableValue(const QString& name) const;

    // Walks the master data source from its first record and hands out the
    // pages in order; false when the sink stopped it.
    bool prepare(const PageSink& sink);
    std::vector<Page> preparePages();

    // What the exports write as the document's title, author and subject,
    // asked for when an export starts.
    void setDocumentInfo(std::function<DocumentInfo()> info) { documentInfo_ = std::move(info); }
    DocumentInfo documentInfo() const { return documentInfo_ ? documentInfo_() : DocumentInfo{definition_.name, {}, {}, definition_.name}; }

    // Seen by every preparing until it is set again (empty: none).
    void setPrepareProgress(PrepareProgress progress) { progress_ = std::move(progress); }
    const PrepareProgress& prepareProgress() const { return progress_; }

private:
    ReportDefinition definition_;
    std::vector<ReportDataSource*> sources_;
    std::vector<ReportVariable> variables_;
    std::vector<ReportVariable> scriptVariables_;
    GetValueHandler getValue_;
    PrepareProgress progress_;
    std::function<DocumentInfo()> documentInfo_;
};

} // namespace report
