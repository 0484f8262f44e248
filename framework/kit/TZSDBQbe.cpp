// The query-by-example button.

#include "framework/kit/TZSDBQbe.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/Glyphs.h"
#include "framework/kit/QbeEditor.h"
#include "framework/kit/QbeStatement.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

TZSDBQbe::TZSDBQbe(QWidget* parent) : QToolButton(parent)
{
    setText(QStringLiteral("Filtro"));
    setToolTip(QStringLiteral("Consulta por ejemplo"));
    setIcon(kit::glyphIcon(kit::Glyph::Filter));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] { kit::guarded([this] { openEditor(); }); });
}

void TZSDBQbe::SetDataset(dataset::DataSet* dataSet)
{
    dataSet_ = dataSet;
    guard_ = dataSet;
    if (dataSet)
        base_ = dataSet->CommandText();
    criteria_.clear();
    criteriaCondition_.clear();
}

void TZSDBQbe::Inicializar(bool abrir)
{
    SetDataset(guard_ ? dataSet_ : nullptr);
    if (abrir)
        Ejecutar();
}

QList<kit::QbeColumn> TZSDBQbe::columns() const
{
    QList<kit::QbeColumn> columns;
    if (!guard_)
        return columns;
    for (const dataset::Field* field : dataSet_->Fields())
        if (field->FieldKind() == dataset::fkData && field->DataType() != dataset::FieldType::Blob)
            columns.append({field->FieldName(), field->DisplayLabel(), field->DataType()});
    return columns;
}

kit::QbeOptions TZSDBQbe::options() const
{
    return {SQLUpperCase, FormatoFecha.isEmpty() ? rtl::formatSettings().shortDateFormat : FormatoFecha};
}

void TZSDBQbe::SetCriterios(const QList<kit::QbeCriterion>& criteria)
{
    const QString condition = kit::qbeCondition(criteria, options());   // raises before anything changes
    criteria_ = criteria;
    criteriaCondition_ = condition;
}

QString TZSDBQbe::statement() const
{
    QStringList parts;
    for (const QString& part : {fixed_, criteriaCondition_})
        if (!part.isEmpty())
            parts << part;
    return kit::withCondition(base_, parts.join(QLatin1String(" AND ")), Tag == 1);
}

void TZSDBQbe::reopen(const QString& statement)
{
    if (!guard_)
        throw rtl::Exception(QStringLiteral("El filtro no tiene un conjunto de datos asignado"));
    dataSet_->Close();
    dataSet_->SetCommandText(statement);
    dataSet_->Open();
    if (Refrescar)
        dataSet_->First();
}

void TZSDBQbe::Zquery(const QString& text)
{
    reopen(kit::insertBeforeOrderBy(base_, text));
}

void TZSDBQbe::Ejecutar()
{
    reopen(statement());
}

void TZSDBQbe::openEditor()
{
    if (!guard_)
        return;
    dataSet_->CheckBrowseMode();
    kit::QbeEditor editor(columns(), options(), window());
    editor.setPartialTextSearch(BusquedaParcial);
    if (PermiteFiltro)
        editor.setCriteria(criteria_);
    if (editor.exec() != QDialog::Accepted)
        return;
    criteria_ = editor.criteria();
    criteriaCondition_ = editor.condition();
    Ejecutar();
}
