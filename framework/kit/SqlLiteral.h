#pragma once
// The one quoting function: how a typed value enters a statement as a
// literal. Numbers are written as numbers, texts between single quotes with
// their quotes doubled, dates and date-times as ISO literals. Nothing typed
// by a user reaches a statement any other way.

#include <QString>
#include <QVariant>

namespace kit {

// Raises rtl::Exception for a value it cannot write safely (a type it does
// not know, a number that is not finite, an invalid date).
QString sqlLiteral(const QVariant& value);

} // namespace kit
