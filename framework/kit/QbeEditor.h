#pragma once
// QbeEditor: the query-by-example editor. One row per column with its label,
// an operator and a value (two for "between"). It accepts only when every
// criterion parses, so a rejected value runs nothing.

#include "framework/kit/QbeCriteria.h"

#include <QDialog>

class QTableWidget;

namespace kit {

class QbeEditor : public QDialog {
    Q_OBJECT

public:
    QbeEditor(const QList<QbeColumn>& columns, const QbeOptions& options, QWidget* parent = nullptr);

    // Text columns start with "begins with" instead of "equal"; the rows
    // take the new default at once.
    void setPartialTextSearch(bool partial);
    void setCriteria(const QList<QbeCriterion>& criteria);
    QList<QbeCriterion> criteria() const;
    // The condition of the accepted criteria.
    const QbeCondition& condition() const { return condition_; }

    void accept() override;

private:
    void fillRows();
    void fitColumns();
    void clearValues();

    QList<QbeColumn> columns_;
    QbeOptions options_;
    QTableWidget* table_;
    QbeCondition condition_;
    bool partial_ = false;
};

} // namespace kit
