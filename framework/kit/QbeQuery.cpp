// The statement of a query-by-example filter and its runs.

#include "framework/kit/QbeQuery.h"

#include "framework/kit/QbeStatement.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

namespace kit {

void QbeQuery::SetDataset(dataset::DataSet* dataSet)
{
    dataSet_ = dataSet;
    guard_ = dataSet;
    if (dataSet)
        base_ = dataSet->CommandText();
    criteria_.clear();
    criteriaCondition_.clear();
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
    return {SQLUpperCase, FormatoFecha.isEmpty() ? rtl::formatSettings().shortDateFormat : FormatoFecha};
}

void QbeQuery::SetCriterios(const QList<QbeCriterion>& criteria)
{
    const QString condition = qbeCondition(criteria, options());   // raises before anything changes
    criteria_ = criteria;
    criteriaCondition_ = condition;
}

QString QbeQuery::statement() const
{
    QStringList parts;
    for (const QString& part : {fixed_, criteriaCondition_})
        if (!part.isEmpty())
            parts << part;
    return withCondition(base_, parts.join(QLatin1String(" AND ")), Tag == 1);
}

void QbeQuery::reopen(const QString& statement)
{
    if (!guard_)
        throw rtl::Exception(QStringLiteral("El filtro no tiene un conjunto de datos asignado"));
    dataSet_->Close();
    dataSet_->SetCommandText(statement);
    dataSet_->Open();
    if (Refrescar)
        dataSet_->First();
}

void QbeQuery::Zquery(const QString& text)
{
    reopen(insertBeforeOrderBy(base_, text));
}

void QbeQuery::Ejecutar()
{
    reopen(statement());
}

} // namespace kit
