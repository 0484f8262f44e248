#pragma once
// Query-by-example criteria: what a clerk (or the host's filter text) asks
// of a column, parsed as the column's type and written as a condition. Values
// reach the condition only through kit::sqlLiteral; column names only when
// they are plain identifiers. A value that does not parse raises and yields
// no condition at all.

#include "platform/dataset/ServerInterface.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kit {

enum class QbeOperator {
    Equal, NotEqual, Less, Greater, Between, BeginsWith, Contains, Empty,
    LessOrEqual, GreaterOrEqual,   // only from the host's filter text
};

// The operators the editor offers, in its order, with their captions.
struct QbeOperatorInfo {
    QbeOperator op;
    const char* caption;
};
const QList<QbeOperatorInfo>& qbeEditorOperators();

struct QbeColumn {
    QString name;                  // the column in the statement
    QString label;                 // how the clerk knows it, for messages
    dataset::FieldType type = dataset::FieldType::String;
};

struct QbeCriterion {
    QbeColumn column;
    QbeOperator op = QbeOperator::Equal;
    QString value;
    QString value2;                // upper bound of Between
};

struct QbeOptions {
    bool upperCase = false;        // texts compare case-insensitively
    QString dateFormat;            // Qt date format of typed dates
};

// A typed value: qint64 for integers, double for floats, QDate for dates,
// QString for texts. Raises rtl::Exception with a message for the clerk.
QVariant parseQbeValue(const QString& text, const QbeColumn& column, const QString& dateFormat);

// The criteria joined by AND; a criterion whose value is blank (other than
// Empty) is left out. Empty text when nothing is asked.
QString qbeCondition(const QList<QbeCriterion>& criteria, const QbeOptions& options);

} // namespace kit
