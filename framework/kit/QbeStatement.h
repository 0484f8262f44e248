#pragma once
// Where criteria go in a statement: after its WHERE (or as one) and before
// its ORDER BY, so that the ordering always stays last.

#include <QString>

namespace kit {

// The statement with text placed just before its ORDER BY (at the end when
// it has none).
QString insertBeforeOrderBy(const QString& statement, const QString& text);

// The statement filtered by condition: " AND condition" when the statement
// already has a WHERE, else " WHERE condition". Unchanged for an empty one.
QString withCondition(const QString& statement, const QString& condition, bool hasWhere);

} // namespace kit
