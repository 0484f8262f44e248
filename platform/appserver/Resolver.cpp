// Building and running the statements of a delta.
#include "platform/appserver/Resolver.h"

#include "platform/appserver/BindValue.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace appserver {

using dataset::Change;
using dataset::ChangeKind;
using dataset::ChangeResult;

// Turns a delta into SQL against one table, within one transaction. apply fixes the column names
// and types the whole delta shares, then walks the changes in order: an insertion runs at once,
// while edits and deletions go to the backend with their indices queued in `sent`, until
// collectWrites pairs them with the row counts. Values travel only as bound parameters, so their
// order must follow the placeholder numbers in the statement text. Columns, types and statements
// are members refilled by each apply.
QString changedByAnotherUser()
{
    return QStringLiteral("El registro fue modificado o eliminado por otro usuario; actualice los datos");
}

Resolver::Resolver(Backend& backend, QString table, QString keyColumn, QStringList tableColumns,
                   QString storedRowCondition)
    : backend_(backend), table_(std::move(table)), keyColumn_(std::move(keyColumn)),
      tableColumns_(std::move(tableColumns)), storedRowCondition_(std::move(storedRowCondition))
{
}

QList<ChangeResult> Resolver::apply(const dataset::Delta& delta)
{
    // Column names come from the client: only the table's own enter SQL.
    columns_.clear();
    types_.clear();
    // The cached texts are keyed by column positions, not names, so they mean nothing under
    // another delta's columns.
    statements_.clear();
    for (const dataset::ColumnDesc& column : delta.columns) {
        const auto match = std::find_if(tableColumns_.cbegin(), tableColumns_.cend(), [&](const QString& name) {
            return name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        // The key column is refused like an unknown one: rows are found by Change::rowKey, and no
        // client may assign it.
        if (match == tableColumns_.cend() || column.name.compare(keyColumn_, Qt::CaseInsensitive) == 0)
            throw rtl::Exception(QStringLiteral("La tabla %1 no tiene el campo %2").arg(table_, column.name));
        columns_ << *match;
        types_ << column.type;
    }
    QList<ChangeResult> results(delta.changes.size());
    backend_.begin();
    try {
        // Edits and deletions are sent as they come and answered together;
        // an insertion, which answers its new key, waits for those before it.
        QList<qsizetype> sent;   // the changes whose answers are to come
        for (qsizetype i = 0; i < delta.changes.size(); ++i) {
            const Change& change = delta.changes.at(i);
            checkComplete(change);
            if (change.kind == ChangeKind::Insert) {
                collectWrites(sent, results);
                results[i] = insert(change);
            } else {
                results[i] = modifyOrDelete(change, i, sent);
            }
        }
        // Edits and deletions after the last insertion are still waiting for their answers here.
        collectWrites(sent, results);
        // A row that no longer matches does not throw: its result carries the error and the other
        // changes are still committed. Only an exception undoes them all.
        backend_.commit();
    } catch (...) {
        backend_.rollback();
        throw;
    }
    return results;
}

void Resolver::checkComplete(const Change& change) const
{
    // Later code indexes these lists by column without checking, so each list a kind uses must be
    // as long as columns_: current for an insertion, original for a deletion, and all three for an
    // edit.
    const qsizetype expected = columns_.size();
    const bool complete = change.kind == ChangeKind::Insert
        ? change.current.size() == expected
        : change.original.size() == expected
            && (change.kind == ChangeKind::Delete || (change.current.size() == expected && change.changed.size() == expected));
    if (!complete)
        throw rtl::Exception(QStringLiteral("El cambio enviado al servidor está incompleto"));
}

void Resolver::collectWrites(QList<qsizetype>& sent, QList<ChangeResult>& results)
{
    if (sent.isEmpty())
        return;
    const QList<qint64> changed = backend_.finishWrites();
    for (qsizetype i = 0; i < changed.size(); ++i) {
        // The counts come in sending order, so with `sent` holding 0, 1 and 4 the third count
        // belongs to change 4.
        ChangeResult& result = results[sent.at(i)];
        result.applied = changed.at(i) == 1;
        if (!result.applied)
            result.error = changedByAnotherUser();
    }
    sent.clear();
}

ChangeResult Resolver::insert(const Change& change)
{
    QStringList placeholders;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        values << toBindValue(change.current.at(i), types_.at(i));
        placeholders << backend_.placeholder(i + 1);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table_, columns_.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    ChangeResult result;
    result.rowKey = backend_.insert(sql, values, keyColumn_);
    result.applied = true;
    return result;
}

// Conditions on the key and every original value, numbered from firstValue.
QString Resolver::matchOriginal(int firstValue) const
{
    // The key takes firstValue and column i takes firstValue + 1 + i; with firstValue 3 and three
    // columns, the key is 3 and the originals are 4 to 6. The stored-row condition comes last and
    // takes no number.
    QStringList conditions{QStringLiteral("%1 = %2").arg(keyColumn_, backend_.placeholder(firstValue))};
    for (int i = 0; i < columns_.size(); ++i)
        conditions << backend_.matchCondition(columns_.at(i), types_.at(i), firstValue + 1 + i);
    if (!storedRowCondition_.isEmpty())
        conditions << storedRowCondition_;
    return conditions.join(QStringLiteral(" AND "));
}

// Built once per shape of change: the statements of an apply share a few.
const QString& Resolver::statementFor(const Change& change)
{
    // A deletion's text does not depend on the changed columns, so its shape is the kind alone. An
    // edit adds one digit per column: the first and third of three changed give 101 after the
    // kind.
    const qsizetype columns = change.kind == ChangeKind::Modify ? change.changed.size() : 0;
    QByteArray shape(1 + columns, '0');
    shape[0] = char('0' + int(change.kind));
    for (qsizetype i = 0; i < columns; ++i)
        if (change.changed.at(i))
            shape[1 + i] = '1';
    auto known = statements_.find(shape);
    if (known != statements_.end())
        return *known;
    QString sql;
    if (change.kind == ChangeKind::Modify) {
        QStringList assignments;
        // Only changed columns take a number, so the numbers stay contiguous: with A and C changed
        // out of A, B and C, they get 1 and 2, and matchOriginal starts at 3.
        for (int i = 0; i < columns_.size(); ++i)
            if (change.changed.at(i))
                assignments << QStringLiteral("%1 = %2").arg(columns_.at(i), backend_.placeholder(int(assignments.size()) + 1));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(table_, assignments.join(QStringLiteral(", ")))
            + matchOriginal(int(assignments.size()) + 1);
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table_) + matchOriginal(1);
    }
    // The reference points into the hash, so it must be used before another statement is added.
    return *statements_.insert(shape, sql);
}

// The result of a change that needs a statement is filled in once the
// statement's answer has come.
ChangeResult Resolver::modifyOrDelete(const Change& change, qsizetype index, QList<qsizetype>& sent)
{
    ChangeResult result;
    result.rowKey = change.rowKey;
    // Without a key no row can be found, so the change is answered here and never enters `sent`.
    if (!change.rowKey.isValid() || change.rowKey.isNull()) {
        result.error = changedByAnotherUser();
        return result;
    }
    QVariantList values;
    values.reserve(2 * columns_.size() + 1);
    if (change.kind == ChangeKind::Modify) {
        for (int i = 0; i < columns_.size(); ++i)
            if (change.changed.at(i))
                values << toBindValue(change.current.at(i), types_.at(i));
        // An edit that changes no column counts as applied without reaching the database; an
        // UPDATE with an empty SET would not be valid SQL.
        if (values.isEmpty()) {
            result.applied = true;
            return result;
        }
    }
    // The key and then every original follow the new values, the order matchOriginal numbers them
    // in.
    values << toBindValue(change.rowKey, dataset::FieldType::Integer);
    for (int i = 0; i < columns_.size(); ++i)
        values << toBindValue(change.original.at(i), types_.at(i));
    backend_.sendWrite(statementFor(change), values);
    sent << index;
    return result;
}

} // namespace appserver
