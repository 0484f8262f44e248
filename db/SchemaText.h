#pragma once
// The text of db/schema.sql: the tables of both backends.

#include <QString>

namespace db {

QString schemaText();

} // namespace db
