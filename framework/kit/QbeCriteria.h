#pragma once
// Query-by-example criteria: what a clerk (or the host's filter text) asks
// of a column, parsed as the column's type and written as a condition. Values
// never enter the condition's text: each becomes a named placeholder and a
// typed parameter the server binds. Column names enter only when they are
// plain identifiers. A value that does not parse raises and yields no
// condition at all.

#include "platform/dataset/ServerInterface.h"

#include <QList>
#include <functional>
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
    // SQL that folds a text expression as the database the condition goes
    // to folds texts; unset, UPPER().
    std::function<QString(const QString&)> caseFolded;
};

// A typed value: qint64 for integers, double for floats, QDate for dates,
// QString for texts. Raises rtl::Exception with a message for the clerk.
QVariant parseQbeValue(const QString& text, const QbeColumn& column, const QString& dateFormat);

// A condition's text, with placeholders (":QBE1"), and the parameters that
// fill them, to be sent with the statement.
struct QbeCondition {
    QString text;
    dataset::ParamList params;
    bool isEmpty() const { return text.isEmpty(); }
};

// The criteria joined by AND; a criterion whose value is blank (other than
// Empty) is left out. Empty text when nothing is asked. Placeholders are
// named prefix1, prefix2…, so that conditions of different prefixes join.
QbeCondition qbeCondition(const QList<QbeCriterion>& criteria, const QbeOptions& options,
                          const QString& prefix = QStringLiteral("QBE"));

} // namespace kit
