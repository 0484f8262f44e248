// Applying 1,000 posted edits of movements in one apply, against the same
// 1,000 updates (the statement the server binds: key and original values)
// in one transaction through the backend's own API: on SQLite bound one
// after another (the baseline reads the originals in its loop; the apply
// got them when the dataset opened), on PostgreSQL sent in one pipeline.
// On PostgreSQL every side's apply starts on a vacuumed table, so that
// none meets the dead rows of the applies before it. What the history
// costs: the server's apply on PostgreSQL with the history trigger and with
// it disabled, and on SQLite the bound updates on the file with its history
// triggers and on a copy without them (the server opens no such file).
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/support/RatioMain.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/appserver/RowCollector.h"
#include "platform/appserver/ServerFactory.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kEdits = 1000;
constexpr qint64 kMovements = 100000;

using Target = QString (*)(qint64);
// What the database does between two applies, outside the timed part.
using Settle = void (*)(qint64);

void nothingToSettle(qint64) {}

QString descriptionFor(qint64 round, int row) { return QStringLiteral("EDICION %1 FILA %2").arg(round).arg(row); }

void applyThroughDataSet(benchmark::State& state, Target target, Settle settle)
{
    SDCOMConnection connection;
    connection.Open({}, {}, target(kMovements), benchdb::kUser, benchdb::kPassword);
    SClientDataSet query;
    query.SetProviderName(QStringLiteral("DtsPNmDmovs"));
    query.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE ID_DMOV <= %1").arg(kEdits)});
    query.RemoteServer = &connection;
    query.Open();
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle(kMovements);
        ++round;
        for (query.First(); !query.Eof(); query.Next()) {
            query.Edit();
            query.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(descriptionFor(round, query.RecNo()));
            query.Post();
        }
        state.ResumeTiming();
        if (query.ApplyUpdates(0) != 0)
            state.SkipWithError("an edit was refused");
    }
}

// The server's part alone: the same edits as a delta handed straight to it.
void applyThroughServer(benchmark::State& state, Target target, Settle settle)
{
    appserver::ConnectParams params;
    params.server = target(kMovements);
    params.user = benchdb::kUser;
    params.password = benchdb::kPassword;
    const auto server = appserver::openAppServer(params);
    const QString sql = QStringLiteral("SELECT * FROM NM_DMOVS WHERE ID_DMOV <= %1").arg(kEdits);
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle(kMovements);
        ++round;
        appserver::RowCollector rows;
        server->getRecords(QStringLiteral("DtsPNmDmovs"), sql, {}, rows);
        const int key = int(rows.columnList.size()) - 1;
        dataset::Delta delta{rows.columnList.mid(0, key), {}};
        const int description = int(std::find_if(delta.columns.cbegin(), delta.columns.cend(), [](const auto& c) {
                                        return c.name.compare(QLatin1String("MOV_DESC"), Qt::CaseInsensitive) == 0;
                                    }) - delta.columns.cbegin());
        for (int row = 0; row < rows.rows.size(); ++row) {
            dataset::Change change;
            change.kind = dataset::ChangeKind::Modify;
            change.rowKey = rows.rows.at(row).at(key);
            change.original = rows.rows.at(row).mid(0, key);
            change.current = change.original;
            change.current[description] = descriptionFor(round, row + 1);
            change.changed = QList<bool>(key, false);
            change.changed[description] = true;
            delta.changes << change;
        }
        state.ResumeTiming();
        const auto results = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), delta);
        if (!results.at(0).applied)
            state.SkipWithError("an edit was refused");
    }
}

void BM_SqliteApplyEdits(benchmark::State& state) { applyThroughDataSet(state, benchdb::sqliteTarget, nothingToSettle); }
void BM_SqliteServerApply(benchmark::State& state) { applyThroughServer(state, benchdb::sqliteTarget, nothingToSettle); }
void BM_PgServerApply(benchmark::State& state) { applyThroughServer(state, benchdb::pgTarget, benchdb::vacuumPgMovements); }
void BM_PgApplyEdits(benchmark::State& state) { applyThroughDataSet(state, benchdb::pgTarget, benchdb::vacuumPgMovements); }
void BM_PgServerApplyWithoutHistory(benchmark::State& state)
{
    applyThroughServer(state, benchdb::pgTargetWithoutHistory, benchdb::vacuumPgMovementsWithoutHistory);
}

// The statement the server binds for an edit of MOV_DESC: the row found by
// its key and every original value, as each backend compares them.
QByteArray sameUpdate(const QStringList& columns, const QStringList& conditions)
{
    QStringList where{conditions.at(0)};
    for (int i = 1; i < columns.size(); ++i)
        where << conditions.at(i);
    return ("UPDATE NM_DMOVS SET MOV_DESC = " + columns.at(0) + " WHERE " + where.join(QStringLiteral(" AND "))).toUtf8();
}

void boundUpdates(benchmark::State& state, Target target)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(target(kMovements).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NM_DMOVS WHERE ID_DMOV <= 1000 ORDER BY ID_DMOV", -1, &read, nullptr);
    // First placeholder the new text, second the key, then one per column.
    QStringList placeholders{QStringLiteral("?1")}, conditions{QStringLiteral("ID_DMOV = ?2")};
    const int columns = sqlite3_column_count(read) - 1;   // the key is the last
    for (int i = 0; i < columns; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(read, i));
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(read, i));
        const QString value = QStringLiteral("?%1").arg(i + 3);
        conditions << (declared.startsWith(QLatin1String("CHAR")) ? QStringLiteral("rtrim(%1) IS rtrim(%2)").arg(name, value)
                       : declared == QLatin1String("TIMESTAMP") ? QStringLiteral("datetime(%1) IS datetime(%2)").arg(name, value)
                                                                : QStringLiteral("%1 IS %2").arg(name, value));
    }
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, sameUpdate(placeholders + QStringList(columns, QString()), conditions).constData(), -1, &update, nullptr);
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int row = 1; row <= kEdits && sqlite3_step(read) == SQLITE_ROW; ++row) {
            const QByteArray text = descriptionFor(round, row).toUtf8();
            sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, row);
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(update, i + 3, sqlite3_column_value(read, i));
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_reset(read);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    sqlite3_finalize(read);
    sqlite3_close(db);
}

void BM_SqliteBoundUpdates(benchmark::State& state) { boundUpdates(state, benchdb::sqliteTarget); }
void BM_SqliteBoundUpdatesWithoutHistory(benchmark::State& state) { boundUpdates(state, benchdb::sqliteTargetWithoutHistory); }

// The same updates sent by a plain libpq program in one pipeline: the
// originals read before each round outside the timed part, as the dataset
// holds them (with the stamps the server wrote in the round before).
void BM_PgPipelinedUpdates(benchmark::State& state)
{
    const QByteArray uri = benchdb::pgTarget(kMovements).toUtf8();
    const QByteArray user = benchdb::kUser.toUtf8(), password = benchdb::kPassword.toUtf8();
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {uri.constData(), user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    std::vector<std::vector<QByteArray>> originals;
    std::vector<std::vector<bool>> nulls;
    int columns = 0;
    const auto readOriginals = [&] {
        PGresult* read = PQexec(conn, "SELECT * FROM NM_DMOVS WHERE ID_DMOV <= 1000 ORDER BY ID_DMOV");
        columns = PQnfields(read) - 1;   // the key is the last
        originals.assign(size_t(PQntuples(read)), {});
        nulls.assign(originals.size(), {});
        for (int row = 0; row < PQntuples(read); ++row)
            for (int i = 0; i < columns; ++i) {
                originals[size_t(row)].emplace_back(PQgetvalue(read, row, i), PQgetlength(read, row, i));
                nulls[size_t(row)].push_back(PQgetisnull(read, row, i));
            }
        return read;
    };
    PGresult* read = readOriginals();
    QStringList conditions{QStringLiteral("ID_DMOV = $2")};
    for (int i = 0; i < columns; ++i)
        conditions << QStringLiteral("%1 IS NOT DISTINCT FROM $%2").arg(QString::fromUtf8(PQfname(read, i))).arg(i + 3);
    PQclear(read);
    PQclear(PQprepare(conn, "upd", sameUpdate(QStringList{QStringLiteral("$1")} + QStringList(columns, QString()), conditions).constData(),
                      0, nullptr));
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchdb::vacuumPgMovements(kMovements);
        PQclear(readOriginals());
        state.ResumeTiming();
        ++round;
        PQclear(PQexec(conn, "BEGIN"));
        PQenterPipelineMode(conn);
        std::vector<QByteArray> texts;
        texts.reserve(originals.size());
        for (size_t row = 0; row < originals.size(); ++row) {
            texts.push_back(descriptionFor(round, int(row) + 1).toUtf8());
            const QByteArray key = QByteArray::number(qint64(row) + 1);
            std::vector<const char*> params{texts.back().constData(), key.constData()};
            for (int i = 0; i < columns; ++i)
                params.push_back(nulls[row][size_t(i)] ? nullptr : originals[row][size_t(i)].constData());
            PQsendQueryPrepared(conn, "upd", int(params.size()), params.data(), nullptr, nullptr, 0);
        }
        PQpipelineSync(conn);
        int updated = 0;
        for (int empty = 0; empty < 2;) {
            PGresult* result = PQgetResult(conn);
            empty = result ? 0 : empty + 1;
            if (!result)
                continue;
            const ExecStatusType status = PQresultStatus(result);
            updated += status == PGRES_COMMAND_OK ? std::atoi(PQcmdTuples(result)) : 0;
            PQclear(result);
            if (status == PGRES_PIPELINE_SYNC)
                break;
        }
        PQexitPipelineMode(conn);
        PQclear(PQexec(conn, "COMMIT"));
        if (updated != int(originals.size()))
            state.SkipWithError("an update found no row");
    }
    PQfinish(conn);
}

BENCHMARK(BM_SqliteApplyEdits)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SqliteServerApply)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SqliteBoundUpdates)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PgApplyEdits)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PgServerApply)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PgPipelinedUpdates)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SqliteBoundUpdatesWithoutHistory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PgServerApplyWithoutHistory)->Unit(benchmark::kMillisecond)->Iterations(10);

ZELVAR_RATIO("appserver_sqlite_apply_1000", "BM_SqliteApplyEdits/iterations:10", "BM_SqliteBoundUpdates/iterations:10", ZELVAR_AT_MOST, 1.5);
ZELVAR_RATIO("appserver_sqlite_server_apply_1000", "BM_SqliteServerApply/iterations:10", "BM_SqliteBoundUpdates/iterations:10", ZELVAR_AT_MOST, 1.5);
// The server's 1,000 updates, the same work on both sides, vary from one
// round to the next by more than the client's whole part: more rounds.
ZELVAR_RATIO_ROUNDS("appserver_pg_server_apply_1000", "BM_PgServerApply/iterations:10", "BM_PgPipelinedUpdates/iterations:10",
                    ZELVAR_AT_MOST, 1.3, 9);
ZELVAR_RATIO_ROUNDS("appserver_pg_apply_1000", "BM_PgApplyEdits/iterations:10", "BM_PgPipelinedUpdates/iterations:10",
                    ZELVAR_AT_MOST, 1.3, 9);

// What keeping every change costs an apply of 1,000 edits.
ZELVAR_RATIO("appserver_sqlite_history_apply_1000", "BM_SqliteBoundUpdates/iterations:10",
             "BM_SqliteBoundUpdatesWithoutHistory/iterations:10", ZELVAR_AT_MOST, 1.3);
ZELVAR_RATIO_ROUNDS("appserver_pg_history_apply_1000", "BM_PgServerApply/iterations:10",
                    "BM_PgServerApplyWithoutHistory/iterations:10", ZELVAR_AT_MOST, 1.3, 9);

} // namespace
