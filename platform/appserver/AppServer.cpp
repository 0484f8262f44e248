// Providers, grants and methods of the in-process server.
#include "platform/appserver/AppServer.h"

#include "platform/appserver/BindValue.h"
#include "platform/appserver/KeyOrder.h"
#include "platform/appserver/ProgramPaths.h"
#include "platform/appserver/Providers.h"
#include "platform/appserver/Resolver.h"
#include "platform/appserver/RowCollector.h"
#include "platform/appserver/StoredStamps.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace appserver {

namespace {

// Marks the provider's key column as the hidden row key and passes rows on
// untouched.
class KeyMarkingSink : public dataset::RowSink {
public:
    KeyMarkingSink(dataset::RowSink& target, const QString& keyColumn) : target_(target), keyColumn_(keyColumn) {}
    void columns(const QList<dataset::ColumnDesc>& columns) override
    {
        QList<dataset::ColumnDesc> marked = columns;
        for (dataset::ColumnDesc& column : marked)
            column.rowKey = column.name.compare(keyColumn_, Qt::CaseInsensitive) == 0;
        target_.columns(marked);
    }
    void row(const dataset::CellView* cells, int count) override { target_.row(cells, count); }

private:
    dataset::RowSink& target_;
    // Held by reference like the target, so both must outlive this sink; the callers keep it on
    // the stack for one query.
    const QString& keyColumn_;
};

bool isBlank(QStringView text)
{
    // An empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

// Members are initialised in the order the class declares them: backend_ takes ownership first, so
// the placeholder function can capture its raw pointer, and user_ is set before sessionValues_
// copies it.
AppServer::AppServer(std::unique_ptr<Backend> backend, QString user, SessionSecret secret,
                     dataset::ServerIdentity identity)
    : backend_(std::move(backend)),
      parsed_([backend = backend_.get()](int n) { return backend->placeholder(n); }),
      user_(std::move(user)), sessionValues_{{QLatin1String(kSessionUserParam), user_}}, secret_(std::move(secret)),
      identity_(std::move(identity))
{
    // Comes last because it already runs a statement, which needs backend_, parsed_ and
    // sessionValues_.
    loadGrants();
}

AppServer::~AppServer() = default;

void AppServer::loadGrants()
{
    RowCollector grants;
    // No client parameters are passed, so the user can come only from sessionValues_.
    runStatement(QStringLiteral("SELECT COD_EMPR FROM GN_USEMP WHERE USU_CODI = :ZS_USUARIO"), {}, grants);
    for (const QVariantList& row : std::as_const(grants.rows))
        granted_.insert(row.at(0).toInt());
}

void AppServer::runStatement(const QString& sql, const dataset::ParamList& params, dataset::RowSink& sink)
{
    const ParsedStatement& parsed = parsed_.of(sql);
    // The values run parallel to parsed.names, which lets checkCompany pair them by index. The
    // check stands before the query, so a refused company throws before the backend sees the
    // statement.
    const QVariantList values = namedValues(parsed, params, sessionValues_);
    checkCompany(parsed.names, values);
    backend_->query(parsed.sql, values, sink);
}

void AppServer::checkCompany(const QStringList& names, const QVariantList& values) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == QLatin1String(kCompanyParam))
            checkGranted(values.at(i));
    }
}

void AppServer::checkGranted(const QVariant& company) const
{
    // toInt gives 0 for a null or a text that is no number, so such a value passes only if company
    // 0 is granted.
    if (!granted_.contains(company.toInt()))
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(user_).arg(company.toInt()));
}

// A change may neither take a row from nor give it to a company not granted.
void AppServer::checkDeltaCompanies(const dataset::Delta& delta) const
{
    for (qsizetype column = 0; column < delta.columns.size(); ++column) {
        if (delta.columns.at(column).name.compare(QLatin1String(kCompanyColumn), Qt::CaseInsensitive) != 0)
            continue;
        // Moving a row from company 3 to 5 has 3 in original and 5 in current, so it needs both
        // grants. A value list shorter than the column list is skipped at this column instead of
        // being read as company 0.
        for (const dataset::Change& change : delta.changes)
            for (const QVariantList* values : {&change.original, &change.current})
                if (column < values->size())
                    checkGranted(values->at(column));
    }
}

// A client may not write rows in another user's name, nor, where rows are
// private, touch rows of another user.
void AppServer::checkDeltaOwner(const Provider& provider, const dataset::Delta& delta) const
{
    if (provider.ownerColumn.isEmpty())
        return;
    for (qsizetype column = 0; column < delta.columns.size(); ++column) {
        if (delta.columns.at(column).name.compare(provider.ownerColumn, Qt::CaseInsensitive) != 0)
            continue;
        for (const dataset::Change& change : delta.changes) {
            // A delete writes no new values and an insert has no stored row, so each kind is
            // checked only on the side that means something for it.
            const bool writes = change.kind != dataset::ChangeKind::Delete;
            const bool touchesOwned = provider.ownRowsOnly && change.kind != dataset::ChangeKind::Insert;
            // Trimmed because a fixed-width column may hand the name back padded with blanks.
            const bool foreignWrite = writes && column < change.current.size()
                && change.current.at(column).toString().trimmed() != user_;
            // Catches what the test of the new values misses: with ownRowsOnly, ANA changing the
            // owner of a row from LUIS to ANA writes her own name but still touches his row.
            const bool foreignRow = touchesOwned && column < change.original.size()
                && change.original.at(column).toString().trimmed() != user_;
            if (foreignWrite || foreignRow)
                throw rtl::Exception(QStringLiteral("El usuario %1 no puede escribir a nombre de otro usuario").arg(user_));
        }
    }
}

void AppServer::getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                           dataset::RowSink& sink)
{
    const Provider& found = providerNamed(provider);
    // The client's own text wins; the provider's statement stands in when that text is empty or
    // only blanks.
    const QString& sql = isBlank(commandText) ? found.statement : commandText;
    if (isBlank(sql))
        throw rtl::Exception(QStringLiteral("El proveedor \"%1\" necesita una sentencia de consulta").arg(found.name));
    // Without a key column there is nothing to order by or mark, so the statement and its rows go
    // through unchanged.
    if (found.keyColumn.isEmpty()) {
        runStatement(sql, params, sink);
        return;
    }
    KeyMarkingSink marking(sink, found.keyColumn);
    runStatement(orderedByKey(sql, found.keyColumn), params, marking);
}

const QStringList& AppServer::columnsOf(const QString& table)
{
    // Each table is asked for once and then answered from the cache. The reference returned points
    // into the hash, so inserting another table may invalidate it.
    auto known = tableColumns_.find(table);
    if (known != tableColumns_.end())
        return *known;
    RowCollector empty;
    // The condition is never true, so no rows come back and only the column descriptions are
    // collected.
    runStatement(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table), {}, empty);
    QStringList names;
    for (const dataset::ColumnDesc& column : std::as_const(empty.columnList))
        names << column.name;
    return *tableColumns_.insert(table, names);
}

QList<dataset::ChangeResult> AppServer::applyUpdates(const QString& provider, const dataset::Delta& delta)
{
    const Provider& found = providerNamed(provider);
    if (found.table.isEmpty())
        throw rtl::Exception(QStringLiteral("El proveedor \"%1\" no admite cambios").arg(found.name));
    // Both checks look at the whole delta and throw before the resolver is created, so one
    // forbidden change stops all of them before anything is written.
    checkDeltaCompanies(delta);
    checkDeltaOwner(found, delta);
    const QStringList& columns = columnsOf(found.table);
    Resolver resolver(*backend_, found.table, found.keyColumn, columns, grantedRowCondition(columns));
    QList<dataset::ChangeResult> results = resolver.apply(delta);
    // Runs after the apply because it needs each change's outcome, and it may replace the
    // resolver's error text.
    explainForeignRows(found, delta, results);
    readStoredStamps(*backend_, found, delta, results);
    return results;
}

// The company of the stored row decides, not the columns a change carries:
// an update or delete reaches only rows of the granted companies. Written as
// equalities joined by OR: SQLite puts a list of more than two constants
// after IN into a temporary index, built again at every run of a statement.
QString AppServer::grantedRowCondition(const QStringList& columns) const
{
    const bool hasCompany = std::any_of(columns.cbegin(), columns.cend(), [](const QString& name) {
        return name.compare(QLatin1String(kCompanyColumn), Qt::CaseInsensitive) == 0;
    });
    // An empty answer means no restriction, which differs from a user without grants: there the
    // table has a company column and the condition must match no row.
    if (!hasCompany)
        return {};
    QList<int> companies(granted_.cbegin(), granted_.cend());
    if (companies.isEmpty())
        return QStringLiteral("1 = 0");
    // A set has no fixed order; sorting gives the same text for the same grants. Grants 7 and 2
    // become "(C = 2 OR C = 7)", with C for the company column, and the parentheses keep the ORs
    // together when the condition follows an AND.
    std::sort(companies.begin(), companies.end());
    QStringList equalities;
    for (int company : std::as_const(companies))
        equalities << QStringLiteral("%1 = %2").arg(QLatin1String(kCompanyColumn)).arg(company);
    return QLatin1Char('(') + equalities.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// A refused change of a row that exists in a company not granted says so,
// rather than that another user changed it.
void AppServer::explainForeignRows(const Provider& provider, const dataset::Delta& delta,
                                   QList<dataset::ChangeResult>& results)
{
    if (provider.keyColumn.isEmpty() || grantedRowCondition(columnsOf(provider.table)).isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(QLatin1String(kCompanyColumn), provider.table, provider.keyColumn, backend_->placeholder(1));
    // Results and changes are paired by position, and the shorter list ends the loop.
    for (qsizetype i = 0; i < results.size() && i < delta.changes.size(); ++i) {
        if (results.at(i).applied || delta.changes.at(i).kind == dataset::ChangeKind::Insert)
            continue;
        RowCollector stored;
        // Asked without the granted-company condition, which would hide the very rows looked for.
        // If the row is gone or its company is granted, the resolver's own error stays.
        backend_->query(sql, {results.at(i).rowKey}, stored);
        if (!stored.rows.isEmpty() && !granted_.contains(stored.rows.first().value(0).toInt()))
            results[i].error = QStringLiteral("El usuario %1 no tiene acceso a la empresa %2")
                                   .arg(user_).arg(stored.rows.first().value(0).toInt());
    }
}

void AppServer::getStoredRow(const QString& provider, const QVariant& rowKey, dataset::RowSink& sink)
{
    const Provider& found = providerNamed(provider);
    if (found.table.isEmpty())
        throw rtl::Exception(QStringLiteral("El proveedor \"%1\" no admite cambios").arg(found.name));
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(found.table, found.keyColumn, backend_->placeholder(1));
    const QString granted = grantedRowCondition(columnsOf(found.table));
    // A row of a company not granted therefore comes back as no row, not as an error.
    if (!granted.isEmpty())
        sql += QStringLiteral(" AND ") + granted;
    KeyMarkingSink marking(sink, found.keyColumn);
    // Goes straight to the backend because the text already carries its placeholder. The key is
    // bound as an integer: the text "15" becomes 15, a text that is no number throws, and a null
    // key matches nothing.
    backend_->query(sql, {toBindValue(rowKey, dataset::FieldType::Integer)}, marking);
}

QString AppServer::caseFolded(const QString& expression) const
{
    return backend_->caseFolded(expression);
}

void AppServer::callMethod(const QString& method, QList<dataset::MethodArg>& args)
{
    if (method.compare(QLatin1String("BuscarPathProgramaArreglo"), Qt::CaseInsensitive) != 0)
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el método \"%1\"").arg(method));
    // The method gets its SQL run through runStatement, so its statements have the session values
    // and the company check as well.
    buscarPathProgramaArreglo(args, user_, secret_, [this](const QString& sql, dataset::RowSink& sink) {
        runStatement(sql, {}, sink);
    });
}

} // namespace appserver
