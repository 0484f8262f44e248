// Statement composition for the query-by-example button and the master form.

#include "framework/kit/QbeStatement.h"

#include <QRegularExpression>

namespace kit {

QString insertBeforeOrderBy(const QString& statement, const QString& text)
{
    // The word boundaries keep a name like REORDER from matching, and \s+ accepts line breaks
    // between the words.
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The last match wins, passing over an ORDER BY in an earlier subquery. For "SELECT * FROM T
    // ORDER BY A" the cut is 16.
    qsizetype cut = statement.size();
    for (auto it = orderBy.globalMatch(statement); it.hasNext();)
        cut = it.next().capturedStart();
    // Text is joined directly to the trimmed head, so it must bring its own leading space.
    QString head = statement.left(cut);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    const QString tail = statement.mid(cut);
    return tail.isEmpty() ? head + text : head + text + QLatin1Char(' ') + tail;
}

QString withCondition(const QString& statement, const QString& condition, bool hasWhere)
{
    if (condition.isEmpty())
        return statement;
    return insertBeforeOrderBy(statement, (hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition);
}

} // namespace kit
