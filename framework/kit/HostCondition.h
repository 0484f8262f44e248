#pragma once
// The host's additional condition ("AND COL op literal AND ...") read as
// query-by-example criteria, so that it reaches the statement through the
// same parser and quoting as the clerk's own. Anything else in the text
// (other columns, functions, OR, sub-queries, comments) is refused.

#include "framework/kit/QbeCriteria.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kit {

using QbeColumnLookup = std::function<std::optional<QbeColumn>(const QString& name)>;

// Raises rtl::Exception naming what it could not accept.
QList<QbeCriterion> parseHostCondition(const QString& text, const QbeColumnLookup& columnOf);

} // namespace kit
