// Finding the clauses that order or cut a statement at its top level.

#include "platform/appserver/KeyOrder.h"

#include "platform/appserver/NamedParams.h"

#include <QStringList>

namespace appserver {

namespace {

// Appends an ORDER BY on the key to a statement that neither orders nor limits its own rows. The
// text is first reduced to upper-case words at parenthesis depth zero, with quoted text and
// comments skipped by the scanner that the placeholder parser also uses. Unless the key is empty,
// that word list decides whether the statement comes back unchanged.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The words of the statement outside quotes, comments and parentheses, upper case.
QStringList topLevelWords(QStringView sql)
{
    QStringList words;
    int depth = 0;
    qsizetype at = 0;
    while (at < sql.size()) {
        const qsizetype past = skipSqlLiteral(sql, at);
        if (past != at) {
            at = past;
            continue;
        }
        const QChar c = sql.at(at);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(depth - 1, 0);
        if (!isWordChar(c)) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < sql.size() && isWordChar(sql.at(end)))
            ++end;
        // In OVER (ORDER BY d) the words sit at depth 1 and are dropped, so a window's order does
        // not pass for the statement's.
        if (depth == 0)
            words << sql.mid(at, end - at).toString().toUpper();
        at = end;
    }
    return words;
}

bool ordersOrCuts(const QStringList& words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i) == QLatin1String("LIMIT") || words.at(i) == QLatin1String("FETCH"))
            return true;
        if (words.at(i) == QLatin1String("ORDER") && i + 1 < words.size() && words.at(i + 1) == QLatin1String("BY"))
            return true;
    }
    return false;
}

} // namespace

QString orderedByKey(const QString& sql, const QString& keyColumn)
{
    if (keyColumn.isEmpty() || ordersOrCuts(topLevelWords(sql)))
        return sql;
    QString text = sql;
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QLatin1Char(';')))
        text.chop(1);
    // The newline ends a "--" comment on the last line, which would otherwise swallow the clause.
    return text + QStringLiteral("\nORDER BY ") + keyColumn;
}

} // namespace appserver
