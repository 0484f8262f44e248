#pragma once
// Resolution of posted changes to one table: the server builds each
// statement itself with bound values, finds a changed or deleted row by its
// hidden key and its original values, and refuses the change when that no
// longer matches exactly one row. One apply is one transaction.

#include "platform/appserver/Backend.h"

#include <QHash>
#include <QStringList>

namespace appserver {

class Resolver {
public:
    // `tableColumns` are the table's own column names; the delta may name
    // only those (the key excepted). `storedRowCondition`, when given, must
    // hold for the stored row of every update and delete, whatever columns
    // the change carries.
    Resolver(Backend& backend, QString table, QString keyColumn, QStringList tableColumns,
             QString storedRowCondition = {});

    QList<dataset::ChangeResult> apply(const dataset::Delta& delta);

private:
    void checkComplete(const dataset::Change& change) const;
    void collectWrites(QList<qsizetype>& sent, QList<dataset::ChangeResult>& results);
    dataset::ChangeResult insert(const dataset::Change& change);
    dataset::ChangeResult modifyOrDelete(const dataset::Change& change, qsizetype index, QList<qsizetype>& sent);
    QString matchOriginal(int firstValue) const;
    const QString& statementFor(const dataset::Change& change);

    Backend& backend_;
    QString table_;
    QString keyColumn_;
    QStringList tableColumns_;
    QString storedRowCondition_;
    QStringList columns_;                 // the delta's columns as the table spells them
    QList<dataset::FieldType> types_;
    QHash<QByteArray, QString> statements_;   // by kind and changed columns
};

// What a clerk reads when another clerk got there first.
QString changedByAnotherUser();

} // namespace appserver
