#pragma once
// Writing a grid to a file for a spreadsheet: the visible columns in the
// order shown, titled as on the screen, and each cell typed (numbers,
// dates, texts) rather than as the grid paints it.

#include <QString>
#include <functional>

class QIODevice;
class QTableView;

namespace kit {

// rowsDone of rowCount written so far; returning false cancels.
using GridProgress = std::function<bool(int rowsDone, int rowCount)>;

// CSV for the clerk's locale: UTF-8 with a byte order mark, ";" between
// fields where the decimal separator is "," (else ","), numbers without
// thousands separators, dates with four-digit years, every text quoted and
// a text that a spreadsheet would take for a formula led by an apostrophe.
// Raises when the device cannot be written; false when cancelled.
bool writeCsv(const QTableView& grid, QIODevice& out, const GridProgress& progress = {});

// An XLSX workbook of one sheet: amounts as numbers with the field's display
// format, dates as dates, codes and other texts as text, the titles bold and
// frozen above the rows, the columns as wide as on the screen.
bool writeXlsx(const QTableView& grid, QIODevice& out, const GridProgress& progress = {});

// By the file's suffix, csv or xlsx; the file appears only when complete.
// Raises on another suffix or a failed write; false when cancelled.
bool exportGrid(const QTableView& grid, const QString& path, const GridProgress& progress = {});

} // namespace kit
