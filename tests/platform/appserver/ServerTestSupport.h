/*
 * Builds a demo database, opens a server session on it, and turns provider rows into deltas that
 * applyUpdates accepts. The usual path is createDemo, then open, then movements, whose result
 * feeds modify or remove and finally delta. Row numbers and column order all refer to the one
 * Movements value, so changes and the delta holding them must come from the same read. Nothing is
 * kept between calls: the database path and the server travel as arguments.
 */
#pragma once
// Shared pieces of the application-server tests: a demo database in a
// temporary folder, reading a provider into memory, and deltas built from
// rows as a client dataset would post them.

#include "db/CreateDatabase.h"
#include "platform/appserver/RowCollector.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/rtl/Exception.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace servertest {

inline const QString kPassword = QStringLiteral("clave de prueba");

// The message of the error an action raises; empty when it raises none.
inline QString messageOf(const std::function<void()>& action)
{
    // Only rtl::Exception is turned into text. An exception of another type passes through and
    // fails the calling test instead of looking like a refusal.
    try {
        action();
    } catch (const rtl::Exception& error) {
        return error.message();
    }
    return {};
}

inline void createDemo(const QString& target, qint64 movements = 60)
{
    db::CreateOptions options;
    options.target = target;
    options.movements = movements;
    options.user = QStringLiteral("demo");
    options.password = kPassword;
    db::createDatabase(options);
}

// The defaults match the user and password that createDemo stores. A test that waits on a lock
// passes a shorter busyTimeoutMs, because 5000 would hold it for seconds.
inline std::unique_ptr<dataset::ServerInterface> open(const QString& target, const QString& user = QStringLiteral("demo"),
                                                      const QString& password = kPassword, int busyTimeoutMs = 5000)
{
    appserver::ConnectParams params;
    params.server = target;
    params.user = user;
    params.password = password;
    params.busyTimeoutMs = busyTimeoutMs;
    return appserver::openAppServer(params);
}

inline appserver::RowCollector read(dataset::ServerInterface& server, const QString& provider,
                                    const QString& sql = {}, const dataset::ParamList& params = {})
{
    appserver::RowCollector rows;
    server.getRecords(provider, sql, params, rows);
    return rows;
}

inline dataset::ParamList company(int code, const QString& name = QStringLiteral("codempr"))
{
    return {{name, dataset::FieldType::SmallInt, code}};
}

// Names compare without regard to case. The result is -1 when no column matches, so callers check
// it before indexing columnList.
inline int columnIndex(const appserver::RowCollector& rows, const QString& name)
{
    for (int i = 0; i < rows.columnList.size(); ++i)
        if (rows.columnList.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The movements as a client holds them: the declared columns without the
// row key, and the key apart.
struct Movements {
    QList<dataset::ColumnDesc> columns;
    QList<QVariantList> values;
    QVariantList keys;
};

inline Movements movements(dataset::ServerInterface& server, const QString& where = {})
{
    const appserver::RowCollector rows =
        read(server, QStringLiteral("DtsPNmDmovs"), QStringLiteral("SELECT * FROM NM_DMOVS ") + where);
    Movements result;
    int key = -1;
    for (int i = 0; i < rows.columnList.size(); ++i) {
        if (rows.columnList.at(i).rowKey)
            key = i;
        else
            result.columns << rows.columnList.at(i);
    }
    EXPECT_GE(key, 0) << "the movement provider marks no row key";
    for (const QVariantList& row : rows.rows) {
        QVariantList values = row;
        // takeAt also removes the key from the copy, which keeps values aligned with columns: with
        // the key at index 0, the row {17, a, b} gives key 17 and values {a, b}.
        result.keys << values.takeAt(key);
        result.values << values;
    }
    return result;
}

inline dataset::Change modify(const Movements& rows, int row, const QHash<QString, QVariant>& changes)
{
    dataset::Change change;
    change.kind = dataset::ChangeKind::Modify;
    change.rowKey = rows.keys.at(row);
    change.original = rows.values.at(row);
    change.current = change.original;
    for (int i = 0; i < rows.columns.size(); ++i) {
        // The column name is upper-cased but the keys of changes are not, so callers must write
        // them in capitals. A key "mov_desc" would match nothing and leave its column flagged as
        // unchanged.
        const auto found = changes.constFind(rows.columns.at(i).name.toUpper());
        change.changed << (found != changes.constEnd());
        if (found != changes.constEnd())
            change.current[i] = *found;
    }
    return change;
}

// A deletion carries the key and the original values; current and changed stay empty because there
// is no new row to describe.
inline dataset::Change remove(const Movements& rows, int row)
{
    dataset::Change change;
    change.kind = dataset::ChangeKind::Delete;
    change.rowKey = rows.keys.at(row);
    change.original = rows.values.at(row);
    return change;
}

inline dataset::Delta delta(const Movements& rows, QList<dataset::Change> changes)
{
    return {rows.columns, std::move(changes)};
}

} // namespace servertest
