#pragma once
// TZSDBQbe: the query-by-example button of a dataset. Its filter state (the
// base statement, the fixed condition, the criteria) is a kit::QbeQuery: its
// own, or one lent by its owner (the clerk's session lends the movements').
// A click opens the editor, whose accepted criteria go to RunCriteria when
// set (the session's filter step), else straight into the query.

#include "framework/kit/QbeQuery.h"

#include <QToolButton>
#include <functional>
#include <memory>

class TZSDBQbe : public QToolButton {
    Q_OBJECT

    // First: the settings below refer into the query.
    std::unique_ptr<kit::QbeQuery> own_;
    kit::QbeQuery* query_;

public:
    // query: the caller's, outliving the button; null gives the button one of its own.
    explicit TZSDBQbe(QWidget* parent = nullptr, kit::QbeQuery* query = nullptr);
    ~TZSDBQbe() override;

    kit::QbeQuery& query() const { return *query_; }

    bool PermiteFiltro = true;     // the editor opens with the criteria in force
    bool BusquedaParcial = false;  // texts start as "begins with" in the editor
    // The query's settings, under the button's names.
    bool& Refrescar;
    bool& SQLUpperCase;
    QString& FormatoFecha;
    int& Tag;

    std::function<void(const QList<kit::QbeCriterion>&)> RunCriteria;

    void SetDataset(dataset::DataSet* dataSet) { query_->SetDataset(dataSet); }
    dataset::DataSet* DataSet() const { return query_->DataSet(); }
    // Takes the dataset's statement as the base and drops the criteria;
    // abrir reopens the dataset with it.
    void Inicializar(bool abrir);
    void Zquery(const QString& text) { query_->Zquery(text); }
    void Ejecutar() { query_->Ejecutar(); }

private:
    void openEditor();
};
