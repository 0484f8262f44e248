#pragma once
// The host's headless report: the movements of the started module's current
// company, narrowed by the clerk's query-by-example criteria, written to a
// file through the data module's report, which is found by name.

#include <QString>

class QWidget;

namespace report {
class PageExporter;
}

// screen: the module's window, a master form. criteria: "COLUMN op value
// [AND ...]" over the columns of its filter bar, read by the parser of the
// host's condition; anything else raises before the movements are filtered
// or the report is prepared.
void writeMovementReport(QWidget& screen, const QString& criteria, report::PageExporter& file);
