#pragma once
// An in-memory SQLite database with one column of every criteria type, used
// as the judge of generated SQL: a condition must prepare as exactly one
// WHERE clause, and a literal must read back as the value it was made from.

#include <QString>

struct sqlite3;

namespace fuzz {

class SqlCheck {
public:
    SqlCheck();
    ~SqlCheck();
    SqlCheck(const SqlCheck&) = delete;
    SqlCheck& operator=(const SqlCheck&) = delete;

    // Empty when "SELECT 1 FROM T WHERE condition" prepares with nothing
    // left over; else SQLite's complaint.
    QString conditionError(const QString& condition) const;

    // The text "SELECT literal" yields, or a null QString when it does not run.
    QString valueOfLiteral(const QString& literal) const;

private:
    sqlite3* db_ = nullptr;
};

// The judge's table, column names and their types as the criteria know them.
inline constexpr const char* kCheckTable =
    "CREATE TABLE T (C_TXT VARCHAR(40), C_FIX CHAR(10), C_SMALL SMALLINT, C_INT INTEGER, "
    "C_FLOAT DOUBLE PRECISION, C_DATE TIMESTAMP)";

} // namespace fuzz
