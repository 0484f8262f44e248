#pragma once
// The one conversion of client values (parameters and delta values) into the
// values a backend binds: numbers as numbers, date-times as ISO 8601 text,
// fixed-width texts without their padding blanks.

#include "platform/dataset/ServerInterface.h"

#include <QVariant>

namespace appserver {

QVariant toBindValue(const QVariant& value, dataset::FieldType type);

// "YYYY-MM-DD HH:MM:SS", the form both backends store and read.
QString isoDateTime(const QDateTime& value);

} // namespace appserver
