// The report object: sources, variables and the entry points of preparing.
#include "platform/report/Report.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreparer.h"

#include <algorithm>

namespace report {
namespace {

// Keeps what a layout pass reads: data sources, declared variables and script variables, each
// found by a linear, case-insensitive search that takes the first match. variableValue asks the
// three origins of a value in turn, and prepare lends the whole report to a ReportPreparer for one
// run. preparePages is that same run with a sink that collects. A pointer from findVariable points
// into the vector, so it holds only until that list changes.
const ReportVariable* findVariable(const std::vector<ReportVariable>& list, const QString& name)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const ReportVariable& v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

Report::Report(ReportDefinition definition) : definition_(std::move(definition)) {}

void Report::addDataSource(ReportDataSource& source)
{
    sources_.push_back(&source);
}

ReportDataSource* Report::dataSource(const QString& name) const
{
    const auto found = std::find_if(sources_.begin(), sources_.end(), [&](const ReportDataSource* s) {
        return s->name().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == sources_.end() ? nullptr : *found;
}

void Report::addVariable(const QString& category, const QString& name, const QVariant& value)
{
    // Nothing checks for a duplicate: lookups stop at the first match, so adding a name again does
    // not change its value.
    variables_.push_back({category, name, value});
}

QStringList Report::categories() const
{
    QStringList result;
    // Categories come in order of first appearance and, unlike names, are compared with case, so
    // "Caja" and "CAJA" are two.
    for (const ReportVariable& variable : variables_)
        if (!result.contains(variable.category))
            result.append(variable.category);
    return result;
}

void Report::setScriptVariable(const QString& name, const QVariant& value)
{
    auto found = std::find_if(scriptVariables_.begin(), scriptVariables_.end(), [&](const ReportVariable& v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == scriptVariables_.end())
        scriptVariables_.push_back({{}, name, value});
    else
        found->value = value;
}

QVariant Report::scriptVariable(const QString& name) const
{
    const ReportVariable* variable = findVariable(scriptVariables_, name);
    return variable ? variable->value : QVariant();
}

QVariant Report::variableValue(const QString& name) const
{
    // A script variable wins even when the value it holds is invalid.
    if (const ReportVariable* variable = findVariable(scriptVariables_, name))
        return variable->value;
    if (getValue_) {
        QVariant value;
        getValue_(name, value);
        if (value.isValid())
            return value;
    }
    if (const ReportVariable* variable = findVariable(variables_, name))
        return variable->value;
    throw ReportError(QStringLiteral("Variable desconocida en el reporte: %1").arg(name));
}

bool Report::prepare(const PageSink& sink)
{
    return ReportPreparer(*this).run(sink);
}

std::vector<Page> Report::preparePages()
{
    std::vector<Page> pages;
    // This sink never stops the run, but the prepare progress callback can; the pages finished
    // before that are then what is returned.
    prepare([&pages](Page&& page) {
        pages.push_back(std::move(page));
        return true;
    });
    return pages;
}

} // namespace report
