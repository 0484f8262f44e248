// Cutting and qualifying the movement query's condition. Positions follow
// the runtime's one-based Pos and Copy, so a missing column (position 0)
// makes the cut start at the first character.

#include "screen/AccountCondition.h"

namespace {

const QString kCompany = QStringLiteral("COD_EMPR");
const QString kAccount = QStringLiteral("CUE_CODI");
const QString kOrderBy = QStringLiteral("ORDER BY");

// One-based position of what in text, 0 when absent.
qsizetype pos(const QString& what, const QString& text)
{
    return text.indexOf(what) + 1;
}

// The runtime's Copy: a start below 1 counts as 1, a count below 1 gives
// the empty text, and the copy stops at the end of the text.
QString copy(const QString& text, qsizetype start, qsizetype count)
{
    if (count < 1)
        return {};
    return text.mid(qMax<qsizetype>(start, 1) - 1, count);
}

QString qualified(QString text, const QString& column)
{
    return text.replace(column, QStringLiteral("M.") + column, Qt::CaseSensitive);
}

} // namespace

QString accountCondition(const QString& commandText)
{
    const QString upper = commandText.toUpper();
    const qsizetype start = pos(kCompany, upper);
    const qsizetype orderBy = pos(kOrderBy, upper);
    const qsizetype length = orderBy > 0 ? orderBy - start : commandText.size();
    const QString filter = copy(commandText, start, length);

    const QString upperFilter = filter.toUpper();
    const bool hasCompany = upperFilter.contains(kCompany);
    const bool hasAccount = upperFilter.contains(kAccount);
    QString result = filter;
    if (hasCompany)
        result = qualified(result, kCompany);
    if (hasAccount)
        result = qualified(result, kAccount);
    return hasCompany || hasAccount ? result : QString();
}
