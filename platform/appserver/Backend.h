#pragma once
// One session's link to a SQL backend, as the application server uses it.
// Client statements go through query(), which runs only a single read-only
// statement (each backend enforces that its own way); changes go through
// execute(), sendWrite() and insert() inside begin() ... commit(). Values
// to bind are QVariants holding null, qint64, double, QString or QByteArray.

#include "platform/dataset/ServerInterface.h"

#include <QString>
#include <QVariantList>

namespace appserver {

class Backend {
public:
    virtual ~Backend() = default;

    // The SQL text of the n-th (1-based) bound value.
    virtual QString placeholder(int n) const = 0;

    // A condition true when the column holds the n-th bound value, nulls
    // included, compared as the backend stores that type.
    virtual QString matchCondition(const QString& column, dataset::FieldType type, int n) const = 0;

    // The text expression folded as rtl::upperCase folds a value.
    virtual QString caseFolded(const QString& expression) const = 0;

    virtual void query(const QString& sql, const QVariantList& values, dataset::RowSink& sink) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Rows the statement changed.
    virtual qint64 execute(const QString& sql, const QVariantList& values) = 0;

    // Sends a statement whose answer, the rows it changed, comes with the
    // next finishWrites(), in the order sent. A backend across a network
    // sends each at once without waiting for the answers; the first error is
    // raised once all have been answered, or sooner. An apply that fails in
    // between rolls back, which also drops what was sent and not answered.
    virtual void sendWrite(const QString& sql, const QVariantList& values) = 0;
    virtual QList<qint64> finishWrites() = 0;

    // Runs an INSERT and answers the row key the database gave the new row.
    virtual QVariant insert(const QString& sql, const QVariantList& values, const QString& keyColumn) = 0;
};

} // namespace appserver
