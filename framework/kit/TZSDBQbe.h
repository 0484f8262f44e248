#pragma once
// TZSDBQbe: the query-by-example button of a dataset. It keeps the dataset's
// base statement and runs it again with text appended (Zquery) or with the
// clerk's criteria, which its editor builds through the criteria parser.
// A fixed condition (the host's filter) stays under every run.

#include "framework/kit/QbeCriteria.h"

#include <QPointer>
#include <QToolButton>

namespace dataset { class DataSet; }

class TZSDBQbe : public QToolButton {
    Q_OBJECT

public:
    explicit TZSDBQbe(QWidget* parent = nullptr);

    bool PermiteFiltro = true;     // the editor opens with the criteria in force
    bool Refrescar = true;         // moves to the first record after each run
    bool SQLUpperCase = false;     // texts compare case-insensitively
    QString FormatoFecha;          // Qt format of typed dates; empty: the short date format
    bool BusquedaParcial = false;  // texts start as "begins with" in the editor
    int Tag = 0;                   // 1: the base statement already has a WHERE

    void SetDataset(dataset::DataSet* dataSet);
    dataset::DataSet* DataSet() const { return dataSet_; }
    // Takes the dataset's statement as the base and drops the criteria;
    // abrir reopens the dataset with it.
    void Inicializar(bool abrir);
    void SetSentenciaBase(const QString& statement) { base_ = statement; }
    const QString& SentenciaBase() const { return base_; }
    // A condition every run keeps, already built by the criteria parser.
    void SetCondicionFija(const QString& condition) { fixed_ = condition; }

    // Runs the base statement with text placed before its ORDER BY.
    void Zquery(const QString& text);
    // Runs the base statement with the fixed condition and the criteria.
    void Ejecutar();
    void SetCriterios(const QList<kit::QbeCriterion>& criteria);
    const QList<kit::QbeCriterion>& Criterios() const { return criteria_; }

    QList<kit::QbeColumn> columns() const;
    kit::QbeOptions options() const;
    // The statement Ejecutar runs.
    QString statement() const;

private:
    void openEditor();
    void reopen(const QString& statement);

    QPointer<QObject> guard_;
    dataset::DataSet* dataSet_ = nullptr;
    QString base_;
    QString fixed_;
    QList<kit::QbeCriterion> criteria_;
    QString criteriaCondition_;
};
