#pragma once
// The text of db/schema.sql, compiled in: the tables of both backends, which
// zelvar-db creates and the server expects to find in a SQLite file.

#include <QString>

namespace appserver {

QString schemaText();

} // namespace appserver
