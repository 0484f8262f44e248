#pragma once
// QbeQuery: what a query-by-example filter runs over its dataset, without a
// widget: the base statement, a fixed condition that stays under every run
// (the host's condition), and the clerk's criteria. The values of both go
// to the dataset as parameters, never into the statement's text. TZSDBQbe
// edits one; the clerk's session owns the one of the movements.

#include "framework/kit/QbeCriteria.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace dataset { class DataSet; }

namespace kit {

class QbeQuery {
public:
    bool Refrescar = true;         // moves to the first record after each run
    bool SQLUpperCase = false;     // texts compare case-insensitively
    QString FormatoFecha;          // Qt format of typed dates; empty: the short date format
    int Tag = 0;                   // 1: the base statement already has a WHERE

    // Takes the dataset's statement as the base and drops the criteria.
    void SetDataset(dataset::DataSet* dataSet);
    dataset::DataSet* DataSet() const { return guard_ ? dataSet_ : nullptr; }
    void SetSentenciaBase(const QString& statement) { base_ = statement; }
    const QString& SentenciaBase() const { return base_; }
    // Criteria every run keeps; raises before anything changes when one
    // cannot be rendered.
    void SetCondicionFija(const QList<QbeCriterion>& criteria);

    // Raises before anything changes when a criterion cannot be rendered.
    void SetCriterios(const QList<QbeCriterion>& criteria);
    const QList<QbeCriterion>& Criterios() const { return criteria_; }

    // Runs the base statement with text placed before its ORDER BY.
    void Zquery(const QString& text);
    // Runs the base statement with the fixed condition and the criteria.
    void Ejecutar();

    // The dataset's stored columns a criterion may name.
    QList<QbeColumn> columns() const;
    QbeOptions options() const;
    // The statement Ejecutar runs, and the parameters it sends with it.
    QString statement() const;
    dataset::ParamList params() const;

private:
    void reopen(const QString& statement, const dataset::ParamList& params);
    void removeSentParams();

    QPointer<QObject> guard_;
    dataset::DataSet* dataSet_ = nullptr;
    QString base_;
    QbeCondition fixed_;
    QList<QbeCriterion> criteria_;
    QbeCondition criteriaCondition_;
    QStringList sentNames_;        // the parameters the last run gave the dataset
};

} // namespace kit
