#pragma once
// Files this process must never write an output over: the databases it has
// open, with the journal, WAL and WAL index files SQLite keeps beside them.

#include <QString>

namespace rtl {

void protectFile(const QString& path);

// True when writing to path would write to a protected file or one of its
// side files, whatever name or link reaches it.
bool isProtectedFile(const QString& path);

// What the clerk reads when an output names a protected file.
QString protectedFileRefusal(const QString& path);

} // namespace rtl
