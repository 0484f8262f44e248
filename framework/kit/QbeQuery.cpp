// The statement of a query-by-example filter and its runs.

#include "framework/kit/QbeQuery.h"

#include "framework/kit/QbeStatement.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace kit {

// The parameters an earlier run left on the dataset go with the criteria:
// kept, they would stand in for the next run's own of the same name.
void QbeQuery::SetDataset(dataset::DataSet* dataSet)
{
    // This has to come before the new pointer is stored, since it removes the parameters from the
    // dataset being left.
    removeSentParams();
    dataSet_ = dataSet;
    // guard_ turns null when the dataset is destroyed, while dataSet_ would keep the old address.
    // Every use of dataSet_ therefore tests guard_ first.
    guard_ = dataSet;
    // A null dataset leaves the earlier base statement in place.
    if (dataSet)
        base_ = dataSet->CommandText();
    criteria_.clear();
    criteriaCondition_ = {};
}

void QbeQuery::removeSentParams()
{
    if (guard_) {
        dataset::Parameters& own = dataSet_->Params();
        for (const QString& name : std::as_const(sentNames_))
            own.RemoveParam(name);
    }
    sentNames_.clear();
}

QList<QbeColumn> QbeQuery::columns() const
{
    QList<QbeColumn> columns;
    if (!guard_)
        return columns;
    for (const dataset::Field* field : dataSet_->Fields())
        if (field->FieldKind() == dataset::fkData && field->DataType() != dataset::FieldType::Blob)
            columns.append({field->FieldName(), field->DisplayLabel(), field->DataType()});
    return columns;
}

QbeOptions QbeQuery::options() const
{
    QbeOptions options{SQLUpperCase, FormatoFecha.isEmpty() ? rtl::formatSettings().shortDateFormat : FormatoFecha, {}};
    // The function holds the bare dataset pointer, so these options must not be used after the
    // dataset is gone.
    if (const dataset::DataSet* dataSet = DataSet())
        options.caseFolded = [dataSet](const QString& expression) { return dataSet->caseFolded(expression); };
    return options;
}

void QbeQuery::SetCondicionFija(const QList<QbeCriterion>& criteria)
{
    // The separate prefix keeps :QBEFIJO1 apart from the criteria's :QBE1 when both conditions go
    // into one statement.
    fixed_ = qbeCondition(criteria, options(), QStringLiteral("QBEFIJO"));
}

void QbeQuery::SetCriterios(const QList<QbeCriterion>& criteria)
{
    QbeCondition condition = qbeCondition(criteria, options());   // raises before anything changes
    criteria_ = criteria;
    criteriaCondition_ = std::move(condition);
}

QString QbeQuery::statement() const
{
    QStringList parts;
    for (const QbeCondition* part : {&fixed_, &criteriaCondition_})
        if (!part->isEmpty())
            parts << part->text;
    // With fixed condition X and criteria Y the joined text is "X AND Y". When both are empty it
    // is empty too, and the base comes back unchanged.
    return withCondition(base_, parts.join(QLatin1String(" AND ")), Tag == 1);
}

dataset::ParamList QbeQuery::params() const
{
    return fixed_.params + criteriaCondition_.params;
}

// The dataset's own parameters stay; those of the previous run are replaced.
void QbeQuery::reopen(const QString& statement, const dataset::ParamList& params)
{
    if (!guard_)
        throw rtl::Exception(QStringLiteral("El filtro no tiene un conjunto de datos asignado"));
    dataSet_->Close();
    removeSentParams();
    dataset::Parameters& own = dataSet_->Params();
    for (const dataset::Param& param : params) {
        own.CreateParam(param.type, param.name).SetValue(param.value);
        // Names are noted before Open, so if the open raises, the next run still removes these
        // parameters.
        sentNames_ << param.name;
    }
    dataSet_->SetCommandText(statement);
    dataSet_->Open();
    if (Refrescar)
        dataSet_->First();
}

void QbeQuery::Zquery(const QString& text)
{
    // Both kinds of run start from base_, which a run never writes, so texts of successive runs do
    // not pile up.
    reopen(insertBeforeOrderBy(base_, text), {});
}

void QbeQuery::Ejecutar()
{
    reopen(statement(), params());
}

} // namespace kit
