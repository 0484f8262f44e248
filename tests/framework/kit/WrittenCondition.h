#pragma once
// A query-by-example condition with each placeholder replaced by its value
// as a literal: how the condition reads, for comparing with an expected text.

#include "framework/kit/QbeCriteria.h"
#include "framework/kit/SqlLiteral.h"

#include <QRegularExpression>

namespace kit_testing {

inline QString writtenCondition(const kit::QbeCondition& condition)
{
    static const QRegularExpression placeholder(QStringLiteral(":([A-Z_]+[0-9]+)\\b"));
    QString text;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(condition.text); it.hasNext();) {
        const auto match = it.next();
        text += condition.text.mid(at, match.capturedStart() - at);
        for (const dataset::Param& param : condition.params)
            if (param.name == match.captured(1))
                text += kit::sqlLiteral(param.value);
        at = match.capturedEnd();
    }
    return text + condition.text.mid(at);
}

} // namespace kit_testing
