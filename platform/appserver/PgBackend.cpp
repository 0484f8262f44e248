// The PostgreSQL backend over libpq.
#include "platform/appserver/PgBackend.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/ColumnTypes.h"
#include "platform/appserver/LibpqEnvironment.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/PgCheckedConnect.h"
#include "platform/appserver/PgConnectOptions.h"
#include "platform/appserver/PgConnectPlan.h"
#include "platform/appserver/SqliteSchema.h"

#include <libpq-fe.h>
#include <sodium.h>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace appserver {

using dataset::CellView;
using dataset::ColumnDesc;
using dataset::FieldType;

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// What libpq says when the server refused the role or its password, as
// opposed to not answering at all.
bool isLoginRefusal(const QByteArray& message)
{
    static const char* const refusals[] = {"password authentication failed", "no password supplied",
                                           "no pg_hba.conf entry", "not permitted to log in"};
    for (const char* text : refusals)
        if (message.contains(text))
            return true;
    return message.contains("role \"") && message.contains("does not exist");
}

QString unreachable(pg_conn* conn)
{
    return QStringLiteral("No se puede conectar con la base de datos: %1")
        .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
}

// Bytea arrives as hex text; decoded per row into a buffer the sink reads.
void decodeBytea(const char* text, int length, QByteArray& buffer)
{
    buffer = length > 2 && text[0] == '\\' && text[1] == 'x' ? QByteArray::fromHex(QByteArray(text + 2, length - 2))
                                                              : QByteArray(text, length);
}

int trimmedLength(const char* text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

QList<ColumnDesc> describe(const PGresult* result)
{
    QList<ColumnDesc> columns;
    for (int i = 0; i < PQnfields(result); ++i) {
        const ColumnType type = typeFromPgOid(PQftype(result, i), PQfmod(result, i));
        columns.append({QString::fromUtf8(PQfname(result, i)), type.type, type.size, false});
    }
    return columns;
}

void readRow(const PGresult* result, const QList<ColumnDesc>& columns, std::vector<CellView>& cells,
             std::vector<QByteArray>& blobs)
{
    for (int i = 0; i < int(cells.size()); ++i) {
        CellView& cell = cells[size_t(i)];
        if (PQgetisnull(result, 0, i)) {
            cell.kind = CellView::Kind::Null;
            continue;
        }
        const char* text = PQgetvalue(result, 0, i);
        const int length = PQgetlength(result, 0, i);
        switch (columns.at(i).type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
            cell.kind = CellView::Kind::Int;
            cell.integer = std::strtoll(text, nullptr, 10);
            break;
        case FieldType::Float:
            cell.kind = CellView::Kind::Float;
            cell.number = std::strtod(text, nullptr);
            break;
        case FieldType::Blob:
            decodeBytea(text, length, blobs[size_t(i)]);
            cell.kind = CellView::Kind::Blob;
            cell.data = blobs[size_t(i)].constData();
            cell.size = blobs[size_t(i)].size();
            break;
        case FieldType::FixedChar:
            // CHAR(n) arrives blank-padded; kept trimmed, as SQLite keeps it,
            // since the field pads it again when read.
            cell.kind = CellView::Kind::Text;
            cell.data = text;
            cell.size = trimmedLength(text, length);
            break;
        default:
            cell.kind = CellView::Kind::Text;
            cell.data = text;
            cell.size = length;
        }
    }
}

} // namespace

// The bound values in libpq's text form, each ended by a NUL, in one buffer
// kept from one statement to the next: numbers written by std::to_chars
// (a double in the shortest text that reads back as the same double),
// texts in UTF-8.
class PgTextValues {
public:
    void render(const QVariantList& values)
    {
        text_.clear();
        ends_.clear();
        for (const QVariant& value : values) {
            if (value.isNull())
                ends_.push_back(kNull);
            else {
                append(value);
                text_.push_back('\0');
                ends_.push_back(text_.size());
            }
        }
        pointers_.clear();
        size_t start = 0;
        for (const size_t end : ends_) {
            pointers_.push_back(end == kNull ? nullptr : text_.data() + start);
            start = end == kNull ? start : end;
        }
    }
    int count() const { return int(pointers_.size()); }
    const char* const* pointers() const { return pointers_.data(); }

private:
    static constexpr size_t kNull = size_t(-1);

    template <typename Number>
    void appendNumber(Number number)
    {
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        text_.append(digits, written.ptr);
    }

    // Plain ASCII, most of what a form holds, is narrowed in place; a text
    // with anything else is converted as QString::toUtf8 converts it.
    void appendText(QStringView text)
    {
        const size_t start = text_.size();
        text_.resize(start + size_t(text.size()));
        char* out = text_.data() + start;
        const char16_t* in = text.utf16();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (in[i] >= 0x80) {
                text_.resize(start + size_t(i));
                text_.append(text.sliced(i).toUtf8().constData());
                return;
            }
            out[i] = char(in[i]);
        }
    }

    void append(const QVariant& value)
    {
        switch (value.metaType().id()) {
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Short:
            appendNumber(value.toLongLong());
            break;
        case QMetaType::Double:
            appendNumber(value.toDouble());
            break;
        case QMetaType::QByteArray:
            text_.append("\\x");
            text_.append(value.toByteArray().toHex().constData());
            break;
        case QMetaType::QString:
            appendText(*static_cast<const QString*>(value.constData()));
            break;
        default:
            appendText(value.toString());
        }
    }

    std::string text_;
    std::vector<size_t> ends_;   // past each value's NUL, kNull for a null
    std::vector<const char*> pointers_;
};

namespace {

constexpr int kConnectTimeoutSeconds = 10;

// A database made before the history keeps no record of the changes and
// its server none of the record rules: no clerk works on it until it is
// upgraded. The connection is closed when it is refused.
void refuseBeforeHistory(pg_conn* conn, const QString& target)
{
    PGresult* result = PQexec(conn, kPgHistoryPresentSql);
    const bool current = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
        && QByteArray(PQgetvalue(result, 0, 0)).toInt() == kPgHistoryTriggers;
    PQclear(result);
    if (current)
        return;
    PQfinish(conn);
    throw EDatabaseUnavailable(upgradeNeeded(withoutTargetPassword(target, target)));
}

// A new connection of the clerk's, to where the plan for the target allows;
// nothing is sent when it allows nowhere. Raises ELoginRefused or
// EDatabaseUnavailable.
pg_conn* connectClerk(const QString& target, const char* user, const char* password)
{
    // Only the target decides: not PGHOST, PGSSLMODE, a service file or the
    // like, nor PGPASSWORD for an empty password.
    clearLibpqEnvironment();
    const PgConnectPlan plan = planPgConnection(target);
    if (!plan.refusal.isEmpty())
        throw EDatabaseUnavailable(plan.refusal);
    QList<ConnectOption> options = plan.options;
    options << ConnectOption{"user", user} << pgSessionOptions();
    const CheckedConnection made = connectChecked(options, password, plan.checkPeers, kConnectTimeoutSeconds);
    pg_conn* conn = made.conn;
    if (made.refusal.isEmpty() && PQstatus(conn) == CONNECTION_OK
        && QByteArray(PQparameterStatus(conn, "standard_conforming_strings")) == "on") {
        refuseBeforeHistory(conn, target);
        return conn;
    }
    const QByteArray message = PQstatus(conn) == CONNECTION_OK || made.timedOut ? QByteArray() : QByteArray(PQerrorMessage(conn));
    QString detail = unreachable(conn);
    if (made.timedOut)
        detail = QStringLiteral("No se puede conectar con la base de datos: el servidor no respondió en %1 s")
                     .arg(kConnectTimeoutSeconds);
    else if (message.isEmpty())
        detail = QStringLiteral("El servidor no acepta standard_conforming_strings=on; no se puede trabajar con él");
    PQfinish(conn);
    if (!made.refusal.isEmpty())
        throw EDatabaseUnavailable(made.refusal);
    if (isLoginRefusal(message))
        throw ELoginRefused();
    throw EDatabaseUnavailable(withoutTargetPassword(detail, target));
}

} // namespace

PgBackend::PgBackend(const QString& target, const QString& user, const QString& password)
    : target_(target), text_(std::make_unique<PgTextValues>())
{
    QByteArray secret = password.toUtf8();
    try {
        conn_ = connectClerk(target, user.toUtf8().constData(), secret.constData());
    } catch (...) {
        sodium_memzero(secret.data(), size_t(secret.size()));
        throw;
    }
    sodium_memzero(secret.data(), size_t(secret.size()));
    try {
        fold_ = PgCaseFold::of(conn_);
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

PgBackend::~PgBackend()
{
    PQfinish(conn_);
}

// A new connection, checked as the first was, with the password libpq keeps
// in the old one; the old one stays until the new one is made, so that a
// later try still has it.
void PgBackend::ensureConnected()
{
    if (PQstatus(conn_) == CONNECTION_OK)
        return;
    // Prepared statements died with the old connection.
    cache_.clear();
    lastSql_.clear();
    lastName_.clear();
    pg_conn* fresh = connectClerk(target_, PQuser(conn_), PQpass(conn_));
    PQfinish(conn_);
    conn_ = fresh;
}

void PgBackend::fail(PGresult* result)
{
    const QByteArray state(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    const QString detail = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
    PQclear(result);
    if (PQstatus(conn_) != CONNECTION_OK || state.startsWith("08") || state.startsWith("57P"))
        throw EDatabaseUnavailable(withoutTargetPassword(unreachable(conn_), target_));
    // A lock another session holds past the lock timeout, or a statement past its own.
    if (state == "55P03")
        throw EDatabaseUnavailable(QStringLiteral(
            "La tabla está bloqueada por otro usuario; se esperó %1 s. Intente de nuevo en unos momentos")
                                       .arg(lockTimeoutSeconds()));
    if (state == "57014")
        throw EDatabaseUnavailable(QStringLiteral(
            "La consulta tardó más de %1 s y se canceló; intente de nuevo o acote los criterios")
                                       .arg(statementTimeoutSeconds()));
    // Writes inside the read-only transaction, or several commands at once.
    if (state == "25006" || (state == "42601" && detail.contains(QLatin1String("multiple commands"))))
        throw EStatementRefused();
    throw rtl::Exception(databaseError(detail));
}

void PgBackend::command(const char* sql)
{
    PGresult* result = PQexec(conn_, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result);
    PQclear(result);
}

// A resolution sends one long statement text many times over: the text
// shared with the last one asked for is that statement, without hashing it.
bool PgBackend::isPrepared(const QString& sql) const
{
    return (!lastName_.isEmpty() && sql.isSharedWith(lastSql_)) || cache_.contains(sql);
}

QByteArray PgBackend::prepared(const QString& sql)
{
    if (!lastName_.isEmpty() && sql.isSharedWith(lastSql_))
        return lastName_;
    QByteArray name = cache_.value(sql);
    if (name.isEmpty()) {
        name = "zs" + QByteArray::number(++nextName_);
        PGresult* result = PQprepare(conn_, name.constData(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            fail(result);
        PQclear(result);
        cache_.insert(sql, name);
    }
    lastSql_ = sql;
    lastName_ = name;
    return name;
}

QString PgBackend::placeholder(int n) const
{
    return QStringLiteral("$%1").arg(n);
}

QString PgBackend::matchCondition(const QString& column, FieldType, int n) const
{
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(column, placeholder(n));
}

void PgBackend::query(const QString& sql, const QVariantList& values, dataset::RowSink& sink)
{
    ensureConnected();
    command("BEGIN READ ONLY");
    // Whatever happens below, the read-only transaction ends here and every
    // pending result is drained first.
    struct Finish {
        pg_conn* conn;
        ~Finish()
        {
            while (PGresult* rest = PQgetResult(conn))
                PQclear(rest);
            PQclear(PQexec(conn, "ROLLBACK"));
        }
    } finish{conn_};

    const QByteArray name = prepared(sql);
    PgTextValues text;
    text.render(values);
    if (!PQsendQueryPrepared(conn_, name.constData(), text.count(), text.pointers(), nullptr, nullptr, 0))
        fail(nullptr);
    PQsetSingleRowMode(conn_);

    QList<ColumnDesc> columns;
    bool described = false;
    std::vector<CellView> cells;
    std::vector<QByteArray> blobs;
    while (Result result{PQgetResult(conn_)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            fail(result.release());
        if (!described) {
            columns = describe(result.get());
            sink.columns(columns);
            cells.resize(size_t(columns.size()));
            blobs.resize(size_t(columns.size()));
            described = true;
        }
        if (status == PGRES_SINGLE_TUPLE) {
            readRow(result.get(), columns, cells, blobs);
            sink.row(cells.data(), int(cells.size()));
        }
    }
}

void PgBackend::begin()
{
    ensureConnected();
    command("BEGIN");
    answered_.clear();
}

void PgBackend::commit()
{
    command("COMMIT");
}

void PgBackend::rollback()
{
    dropPipeline();
    if (PQstatus(conn_) == CONNECTION_OK)
        PQclear(PQexec(conn_, "ROLLBACK"));
}

PGresult* PgBackend::runPrepared(const QString& sql, const QVariantList& values)
{
    const QByteArray name = prepared(sql);
    PgTextValues text;
    text.render(values);
    PGresult* result = PQexecPrepared(conn_, name.constData(), text.count(), text.pointers(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    return result;
}

qint64 PgBackend::execute(const QString& sql, const QVariantList& values)
{
    const Result result{runPrepared(sql, values)};
    return QByteArray(PQcmdTuples(result.get())).toLongLong();
}

// The first write of an apply opens the pipeline; a statement not yet
// prepared closes it first, since preparing waits for its answer.
void PgBackend::sendWrite(const QString& sql, const QVariantList& values)
{
    // Sent every few writes, not only when libpq's buffer fills, so that
    // the server starts on the first while the rest are still written.
    constexpr qsizetype kFlushEvery = 32;
    if (pipelined_ && !isPrepared(sql))
        answered_ << endPipeline();
    const QByteArray name = prepared(sql);
    if (!pipelined_) {
        if (!PQenterPipelineMode(conn_))
            fail(nullptr);
        pipelined_ = true;
    }
    text_->render(values);
    const bool sent = PQsendQueryPrepared(conn_, name.constData(), text_->count(), text_->pointers(), nullptr, nullptr, 0)
        && (++sent_ % kFlushEvery != 0 || PQflush(conn_) == 0);
    if (!sent) {
        dropPipeline();
        fail(nullptr);
    }
}

QList<qint64> PgBackend::finishWrites()
{
    if (pipelined_)
        answered_ << endPipeline();
    return std::exchange(answered_, {});
}

// Each write answers a result and then a null; the sync ends the lot.
// After an error the server skips the rest, which answer "aborted".
QList<qint64> PgBackend::endPipeline()
{
    pipelined_ = false;
    const qsizetype expected = std::exchange(sent_, 0);
    if (!PQpipelineSync(conn_)) {
        PQexitPipelineMode(conn_);
        fail(nullptr);
    }
    QList<qint64> changed;
    changed.reserve(expected);
    Result firstError;
    int nullsInARow = 0;
    while (nullsInARow < 2) {
        Result result{PQgetResult(conn_)};
        if (!result) {
            ++nullsInARow;
            continue;
        }
        nullsInARow = 0;
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            changed << QByteArray(PQcmdTuples(result.get())).toLongLong();
        else if (!firstError && status != PGRES_PIPELINE_ABORTED)
            firstError = std::move(result);
    }
    PQexitPipelineMode(conn_);
    if (firstError || changed.size() != expected)
        fail(firstError.release());
    return changed;
}

// Writes sent and not answered when an apply fails: read and thrown away,
// so that the connection takes the rollback.
void PgBackend::dropPipeline()
{
    answered_.clear();
    if (!pipelined_)
        return;
    pipelined_ = false;
    sent_ = 0;
    if (PQpipelineSync(conn_)) {
        int nullsInARow = 0;
        while (nullsInARow < 2) {
            Result result{PQgetResult(conn_)};
            nullsInARow = result ? 0 : nullsInARow + 1;
            if (result && PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
                break;
        }
    }
    PQexitPipelineMode(conn_);
}

QVariant PgBackend::insert(const QString& sql, const QVariantList& values, const QString& keyColumn)
{
    const Result result{runPrepared(sql + QStringLiteral(" RETURNING ") + keyColumn, values)};
    if (PQntuples(result.get()) != 1)
        throw rtl::Exception(databaseError(QStringLiteral("la inserción no devolvió la clave del registro")));
    return QVariant(QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong());
}

} // namespace appserver
