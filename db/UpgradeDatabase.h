#pragma once
// zelvar-db --upgrade: brings a database made before the history up to this
// version in place, in one transaction, every row kept: the history table,
// on PostgreSQL its row security, the clerks' right to read it, and the
// triggers of the record rules and of the history.

#include <QString>
#include <functional>

namespace db {

// Says what it did; a database already upgraded is left as it is.
void upgradeDatabase(const QString& target, const std::function<void(const QString&)>& say);

} // namespace db
