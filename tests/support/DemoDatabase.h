#pragma once
// A demo database made by zelvar-db in a temporary folder, as ./run makes
// one, and read back through a connection of its own, not the program's.

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace testing_support {

class DemoDatabase {
public:
    explicit DemoDatabase(int movements = 40);

    const QString& path() const { return path_; }
    static QString user() { return QStringLiteral("demo"); }
    static QString password() { return QStringLiteral("clave-de-prueba"); }

    // Runs statements on a connection of its own; raises when one fails.
    void execute(const QString& sql) const;
    // The rows of a query, each a list of column values; raises on a bad query.
    QList<QVariantList> rows(const QString& sql) const;
    // The first column of the first row, null when there is none.
    QVariant value(const QString& sql) const;

private:
    QTemporaryDir folder_;
    QString path_;
};

} // namespace testing_support
