// Declared column types to dataset field types, as tables per backend.
#include "platform/appserver/ColumnTypes.h"

#include <QByteArray>

namespace appserver {

using dataset::FieldType;

namespace {

struct DeclaredPrefix {
    const char* prefix;
    FieldType type;
};

// Longest prefixes first: "CHARACTER VARYING" before "CHAR".
const DeclaredPrefix kDeclared[] = {
    {"VARCHAR", FieldType::String},   {"CHARACTER VARYING", FieldType::String},
    {"TEXT", FieldType::String},      {"CHAR", FieldType::FixedChar},
    {"SMALLINT", FieldType::SmallInt}, {"INTEGER", FieldType::Integer},
    {"INT", FieldType::Integer},      {"BIGINT", FieldType::Integer},
    {"DOUBLE", FieldType::Float},     {"FLOAT", FieldType::Float},
    {"REAL", FieldType::Float},       {"NUMERIC", FieldType::Float},
    {"TIMESTAMP", FieldType::DateTime}, {"DATE", FieldType::DateTime},
    {"BYTEA", FieldType::Blob},       {"BLOB", FieldType::Blob},
};

struct PgOid {
    unsigned oid;
    FieldType type;
};

const PgOid kPgOids[] = {
    {21, FieldType::SmallInt}, {23, FieldType::Integer},  {20, FieldType::Integer},
    {701, FieldType::Float},   {700, FieldType::Float},   {1700, FieldType::Float},
    {1042, FieldType::FixedChar}, {1043, FieldType::String}, {25, FieldType::String},
    {1114, FieldType::DateTime}, {1184, FieldType::DateTime}, {1082, FieldType::DateTime},
    {17, FieldType::Blob},
};

// Takes the number between the first "(" and the next ")": "CHAR(16)" has them at 4 and 7, so two
// characters from 5 give 16. A missing parenthesis, or content that is not one integer, gives 0.
int sizeInParentheses(const QByteArray& declared)
{
    const qsizetype open = declared.indexOf('(');
    const qsizetype close = declared.indexOf(')', open);
    if (open < 0 || close < 0)
        return 0;
    return declared.mid(open + 1, close - open - 1).trimmed().toInt();
}

bool isText(FieldType type) { return type == FieldType::String || type == FieldType::FixedChar; }

} // namespace

// A blank declaration returns false and leaves result untouched; every other one fills it and
// returns true.
bool typeFromDeclaration(QByteArrayView declared, ColumnType& result)
{
    const QByteArray upper = declared.toByteArray().trimmed().toUpper();
    if (upper.isEmpty())
        return false;
    // The first matching prefix wins, so table order decides: "CHARACTER VARYING(40)" meets its
    // own entry and becomes String, while "CHARACTER(8)" falls through to "CHAR" and becomes
    // FixedChar.
    for (const DeclaredPrefix& entry : kDeclared) {
        if (upper.startsWith(entry.prefix)) {
            result.type = entry.type;
            // Only texts keep a size; "NUMERIC(10)" gets 0.
            result.size = isText(entry.type) ? sizeInParentheses(upper) : 0;
            return true;
        }
    }
    // A declared type outside the table is read as String of size 0, and still counts as declared.
    result = {};
    return true;
}

// A VARCHAR(40) column arrives with modifier 44 and gets size 40; a column without a length has
// modifier -1 and gets 0. An oid outside the table yields the default, String of size 0.
ColumnType typeFromPgOid(unsigned oid, int modifier)
{
    for (const PgOid& entry : kPgOids) {
        if (entry.oid == oid) {
            // Character types carry their length plus the 4-byte header size.
            const int size = isText(entry.type) && modifier > 4 ? modifier - 4 : 0;
            return {entry.type, size};
        }
    }
    return {};
}

} // namespace appserver
