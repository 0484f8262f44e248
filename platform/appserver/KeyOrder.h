#pragma once
// The order of a keyed provider's rows. A statement that gives no order of
// its own reads the rows by their row key, so that every backend returns
// them alike and a row written again keeps its place: PostgreSQL, left to
// itself, returns an updated row after all the others.

#include <QString>

namespace appserver {

// `sql` ordered by `keyColumn` when it has no ORDER BY and no LIMIT of its
// own outside quotes, comments and parentheses; otherwise `sql` as it is.
QString orderedByKey(const QString& sql, const QString& keyColumn);

} // namespace appserver
