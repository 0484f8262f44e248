// Scanning a statement for named placeholders.
#include "platform/appserver/NamedParams.h"

#include "platform/appserver/BindValue.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

namespace appserver {

namespace {

// Free statements are many and each is kept until the cache is this full.
constexpr qsizetype kParsedStatementsKept = 256;

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A colon right after a name character opens no placeholder, so the slice a[1:2] stays as written.
bool startsName(QStringView sql, qsizetype at)
{
    return sql.at(at) == QLatin1Char(':') && at + 1 < sql.size() && isNameChar(sql.at(at + 1))
        && !(at > 0 && isNameChar(sql.at(at - 1)));
}

// The index of the parameter named name, or -1.
int parameterNamed(const QString& name, const dataset::ParamList& params)
{
    for (qsizetype i = 0; i < params.size(); ++i)
        if (rtl::equalIgnoringCase(params.at(i).name, name))
            return int(i);
    return -1;
}

// Compares case-sensitively, unlike parameterNamed: a change of case merely causes a new match.
bool sameNames(const dataset::ParamList& params, const QStringList& names)
{
    if (params.size() != names.size())
        return false;
    for (qsizetype i = 0; i < params.size(); ++i)
        if (params.at(i).name != names.at(i))
            return false;
    return true;
}

// Can write through a const reference because both lists are mutable: they cache the match and are
// no part of the statement. matchedFor keeps the parameter names in order, since an index in
// `matched` is right only for that very list.
void matchParameters(const ParsedStatement& parsed, const dataset::ParamList& params)
{
    parsed.matched.clear();
    for (const QString& name : parsed.names)
        parsed.matched.push_back(parameterNamed(name, params));
    parsed.matchedFor.clear();
    for (const dataset::Param& param : params)
        parsed.matchedFor << param.name;
}

} // namespace

// `at` must lie inside the text. A literal or comment that is never closed runs to the end.
qsizetype skipSqlLiteral(QStringView sql, qsizetype at)
{
    const QChar c = sql.at(at);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype end = at + 1;
        while (end < sql.size()) {
            if (sql.at(end) == c) {
                // A doubled quote stands for the quote itself: 'it''s' is one literal, not two.
                if (end + 1 < sql.size() && sql.at(end + 1) == c) { end += 2; continue; }
                return end + 1;
            }
            ++end;
        }
        return end;
    }
    const QStringView pair = sql.mid(at, 2);
    if (pair == QLatin1String("--")) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), at);
        return end < 0 ? sql.size() : end;
    }
    if (pair == QLatin1String("/*")) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return at;
}

ParsedStatement parseNamedParams(const QString& text, const Placeholder& placeholder)
{
    const QStringView sql(text);
    ParsedStatement parsed;
    parsed.sql.reserve(sql.size());
    qsizetype at = 0;
    while (at < sql.size()) {
        const qsizetype past = skipSqlLiteral(sql, at);
        if (past != at) {
            parsed.sql += sql.mid(at, past - at);
            at = past;
            continue;
        }
        // Both colons are taken at once; otherwise the second one in x::date, with a letter after
        // it and no name character before it, would open a placeholder named DATE.
        if (sql.mid(at, 2) == QLatin1String("::")) {
            parsed.sql += QLatin1String("::");
            at += 2;
            continue;
        }
        if (!startsName(sql, at)) {
            parsed.sql += sql.at(at);
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < sql.size() && isNameChar(sql.at(end)))
            ++end;
        parsed.names << sql.mid(at + 1, end - at - 1).toString().toUpper();
        // Counted after the name is added, so numbering starts at 1. A repeated name gets its own
        // position: a = :x OR b = :x gives the names X, X and the placeholders 1 and 2.
        parsed.sql += placeholder(int(parsed.names.size()));
        at = end;
    }
    return parsed;
}

QVariantList namedValues(const ParsedStatement& parsed, const dataset::ParamList& params,
                         const QHash<QString, QVariant>& sessionValues)
{
    // The size test covers a statement not matched yet and sent without parameters: both name
    // lists are empty and equal, but `matched` has no entries to index.
    if (!sameNames(params, parsed.matchedFor) || parsed.matched.size() != size_t(parsed.names.size()))
        matchParameters(parsed, params);
    QVariantList values;
    values.reserve(parsed.names.size());
    for (qsizetype i = 0; i < parsed.names.size(); ++i) {
        const QString& name = parsed.names.at(i);
        // An exact lookup: the names are upper case here, so the keys of sessionValues must be
        // too.
        const auto session = sessionValues.constFind(name);
        const int parameter = parsed.matched[size_t(i)];
        if (session != sessionValues.constEnd())
            values << *session;
        else if (parameter >= 0)
            values << toBindValue(params.at(parameter).value, params.at(parameter).type);
        else
            throw rtl::Exception(QStringLiteral("No se asignó el parámetro %1").arg(name));
    }
    return values;
}

BoundStatement bindNamedParams(const QString& sql, const dataset::ParamList& params, const Placeholder& placeholder,
                               const QHash<QString, QVariant>& sessionValues)
{
    ParsedStatement parsed = parseNamedParams(sql, placeholder);
    QVariantList values = namedValues(parsed, params, sessionValues);
    return BoundStatement{std::move(parsed.sql), std::move(values), std::move(parsed.names)};
}

const ParsedStatement& ParsedStatements::of(const QString& sql)
{
    // lastSql_ keeps a reference to the buffer, so a caller editing its string gets a new one and
    // sharing still means unchanged text.
    if (!lastSql_.isNull() && sql.isSharedWith(lastSql_) && sql.size() == lastSql_.size())
        return lastParsed_;
    const auto known = known_.constFind(sql);
    if (known != known_.constEnd()) {
        lastParsed_ = *known;
    } else {
        // The cache is dropped whole; lastParsed_ is a copy, so the returned reference never
        // points into the hash.
        if (known_.size() >= kParsedStatementsKept)
            known_.clear();
        lastParsed_ = *known_.insert(sql, parseNamedParams(sql, placeholder_));
    }
    // Set last: if parsing throws, lastSql_ and lastParsed_ still belong together.
    lastSql_ = sql;
    return lastParsed_;
}

} // namespace appserver
