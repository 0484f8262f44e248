// Scanning a statement for named placeholders.
#include "platform/appserver/NamedParams.h"

#include "platform/appserver/BindValue.h"
#include "platform/rtl/Exception.h"

#include <QHash>

namespace appserver {

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index just past the quoted text or comment starting at `at`, or `at` itself.
qsizetype skipLiteral(const QString& sql, qsizetype at)
{
    const QChar c = sql.at(at);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype end = at + 1;
        while (end < sql.size()) {
            if (sql.at(end) == c) {
                if (end + 1 < sql.size() && sql.at(end + 1) == c) { end += 2; continue; }
                return end + 1;
            }
            ++end;
        }
        return end;
    }
    if (sql.mid(at, 2) == QLatin1String("--")) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), at);
        return end < 0 ? sql.size() : end;
    }
    if (sql.mid(at, 2) == QLatin1String("/*")) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return at;
}

QVariant valueOf(const QString& name, const dataset::ParamList& params,
                 const QHash<QString, QVariant>& sessionValues)
{
    const auto session = sessionValues.constFind(name);
    if (session != sessionValues.constEnd())
        return *session;
    for (const dataset::Param& param : params)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return toBindValue(param.value, param.type);
    throw rtl::Exception(QStringLiteral("No se asignó el parámetro %1").arg(name));
}

} // namespace

BoundStatement bindNamedParams(const QString& sql, const dataset::ParamList& params,
                               const std::function<QString(int)>& placeholder,
                               const QHash<QString, QVariant>& sessionValues)
{
    BoundStatement bound;
    bound.sql.reserve(sql.size());
    qsizetype at = 0;
    while (at < sql.size()) {
        const qsizetype past = skipLiteral(sql, at);
        if (past != at) {
            bound.sql += QStringView(sql).mid(at, past - at);
            at = past;
            continue;
        }
        const QChar c = sql.at(at);
        const bool cast = c == QLatin1Char(':') && at + 1 < sql.size() && sql.at(at + 1) == QLatin1Char(':');
        if (cast) {
            bound.sql += QLatin1String("::");
            at += 2;
            continue;
        }
        if (c != QLatin1Char(':') || at + 1 >= sql.size() || !isNameChar(sql.at(at + 1))
            || (at > 0 && isNameChar(sql.at(at - 1)))) {
            bound.sql += c;
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < sql.size() && isNameChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(at + 1, end - at - 1).toUpper();
        bound.values << valueOf(name, params, sessionValues);
        bound.names << name;
        bound.sql += placeholder(int(bound.values.size()));
        at = end;
    }
    return bound;
}

} // namespace appserver
