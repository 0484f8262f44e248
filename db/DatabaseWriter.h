#pragma once
// What creating a database needs of a backend: run a script, and load rows
// into a table fast (prepared inserts in SQLite, COPY in PostgreSQL). The
// generator writes through this and never through the application server,
// which has no way to create tables, by design.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

class DatabaseWriter {
public:
    virtual ~DatabaseWriter() = default;
    virtual bool isPostgres() const = 0;
    virtual void script(const QString& sql) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;

    // Rows for one table: startRows, any number of row calls, endRows.
    // Values: null, integers, doubles, texts, byte arrays; dates as ISO text.
    virtual void startRows(const QString& table, const QStringList& columns) = 0;
    virtual void row(const QVariantList& values) = 0;
    virtual void endRows() = 0;

    // Runs one statement with its parameters bound as texts ($1 the first,
    // $2 the second...) and returns its rows, every value as
    // text and SQL NULL as a null QString.
    virtual QList<QStringList> run(const QString& sql, const QStringList& params = {}) = 0;
};

} // namespace db
