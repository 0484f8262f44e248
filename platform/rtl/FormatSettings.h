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

} // namespace rtl
