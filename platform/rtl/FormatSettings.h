#pragma once
// Process-wide format settings of the runtime, read by date formatting and by
// the query-by-example editor. The short date format follows the locale until
// someone sets it.

#include <QString>

namespace rtl {

struct FormatSettings {
    QString shortDateFormat;   // Qt date format, for example "dd/MM/yyyy"
};

FormatSettings& formatSettings();

// The suite speaks Spanish: on a machine without a locale of its own (C or
// POSIX) dates and amounts take the Colombian forms instead of the C ones.
// Called once at start, before anything formats a value.
void useSpanishFormatsByDefault();

} // namespace rtl
