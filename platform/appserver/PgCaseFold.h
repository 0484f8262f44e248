#pragma once
// How a PostgreSQL database folds a text as the program does. UPPER follows
// the database's character type, and with C it changes only a-z, so "José"
// never met "JOSÉ"; with a locale's character type the comparison follows
// that locale's order too, which SQLite's does not. The fold takes the
// server's C.utf8 collation, which changes every letter to its simple upper
// case and orders by code point as SQLite's connection does, and composes
// the text first (NORMALIZE, from PostgreSQL 13, on a UTF-8 database).

#include <QString>

struct pg_conn;

namespace appserver {

class PgCaseFold {
public:
    // Asks the server what it offers; raises rtl::Exception when it cannot be asked.
    static PgCaseFold of(pg_conn* conn);

    QString folded(const QString& expression) const { return before_ + expression + after_; }

private:
    QString before_ = QStringLiteral("UPPER(");
    QString after_ = QStringLiteral(")");
};

} // namespace appserver
