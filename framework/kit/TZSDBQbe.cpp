// The query-by-example button.

#include "framework/kit/TZSDBQbe.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/Glyphs.h"
#include "framework/kit/QbeEditor.h"
#include "platform/dataset/DataSet.h"

// Puts a query-by-example editor behind a button and hands the accepted criteria to RunCriteria or
// to the query, which then runs. The query is the caller's or one made here; own_ and query_ are
// declared ahead of the reference members, which are bound to the query's settings and need it to
// exist. A click reaches openEditor through kit::guarded.
TZSDBQbe::TZSDBQbe(QWidget* parent, kit::QbeQuery* query)
    : QToolButton(parent), own_(query ? nullptr : std::make_unique<kit::QbeQuery>()),
      query_(query ? query : own_.get()), Refrescar(query_->Refrescar), SQLUpperCase(query_->SQLUpperCase),
      FormatoFecha(query_->FormatoFecha), Tag(query_->Tag)
{
    setText(QStringLiteral("Filtro"));
    setToolTip(QStringLiteral("Consulta por ejemplo"));
    setIcon(kit::glyphIcon(kit::Glyph::Filter));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] { kit::guarded([this] { openEditor(); }); });
}

TZSDBQbe::~TZSDBQbe() = default;

void TZSDBQbe::Inicializar(bool abrir)
{
    query_->SetDataset(query_->DataSet());
    if (abrir)
        query_->Ejecutar();
}

void TZSDBQbe::openEditor()
{
    dataset::DataSet* dataSet = query_->DataSet();
    if (!dataSet)
        return;
    // A runner of its own settles the edit in progress once the criteria are chosen.
    if (!RunCriteria)
        dataSet->CheckBrowseMode();
    kit::QbeEditor editor(query_->columns(), query_->options(), window());
    editor.setPartialTextSearch(BusquedaParcial);
    if (PermiteFiltro)
        editor.setCriteria(query_->Criterios());
    // Leaving the editor without accepting keeps the criteria in force and runs nothing.
    if (editor.exec() != QDialog::Accepted)
        return;
    if (RunCriteria) {
        // With a runner set, this button neither stores the criteria nor runs the query itself.
        RunCriteria(editor.criteria());
        return;
    }
    query_->SetCriterios(editor.criteria());
    query_->Ejecutar();
}
