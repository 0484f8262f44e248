#pragma once
// The host's headless outputs: the movements of the started module's
// current company, narrowed by the clerk's query-by-example criteria,
// written to a file through the data module's report (found by name) or as
// the screen's grid exports them, with a progress line on a terminal.

#include <QString>

class QWidget;

namespace kit {
class GridExportFile;
}
namespace report {
class PageExporter;
}

// screen: the module's window, a master form. criteria: "COLUMN op value
// [AND ...]" over the columns of its filter bar, read by the parser of the
// host's condition; anything else raises before the movements are filtered
// or anything is written.
void writeMovementReport(QWidget& screen, const QString& criteria, report::PageExporter& file);
void writeMovementGrid(QWidget& screen, const QString& criteria, kit::GridExportFile& file);

// Raises unless the framework started on the company asked for (the user
// may lack it, or it may not exist); an empty code asks for none.
void requireCompany(const QString& company);
