#pragma once
// Field types of result columns from the types the schema declares: SQLite
// reports the declared type text ("CHAR(16)"), PostgreSQL a type oid and its
// modifier. Both end in the dataset's FieldType and size.

#include "platform/dataset/ServerInterface.h"

#include <QByteArrayView>

namespace appserver {

struct ColumnType {
    dataset::FieldType type = dataset::FieldType::String;
    int size = 0;
};

// Declared type text of a SQLite column; false when there is none (an
// expression), so that the caller falls back to the value's own type.
bool typeFromDeclaration(QByteArrayView declared, ColumnType& result);

ColumnType typeFromPgOid(unsigned oid, int modifier);

} // namespace appserver
