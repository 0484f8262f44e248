#pragma once
// The host's headless outputs: the movements of the started module's
// current company, narrowed by the clerk's query-by-example criteria through
// the clerk's session of the module, written to a file by the session's
// report or in the columns of the screen's grid, with a progress line on a
// terminal.

#include <QString>

namespace kit {
class GridExportFile;
}
namespace report {
class PageExporter;
}

// criteria: "COLUMN op value [AND ...]" over the movements' columns, read by
// the parser of the host's condition; anything else raises before the
// movements are filtered or anything is written. Both raise when no module
// is started.
void writeMovementReport(const QString& criteria, report::PageExporter& file);
void writeMovementGrid(const QString& criteria, kit::GridExportFile& file);

// Raises unless the framework started on the company asked for (the user
// may lack it, or it may not exist); an empty code asks for none.
void requireCompany(const QString& company);
