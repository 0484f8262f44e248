#pragma once
// Writing a grid to a file for a spreadsheet: the visible columns in the
// order shown, titled as on the screen, and each cell typed (numbers,
// dates, texts) rather than as the grid paints it.

#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QTableView;

namespace report {
class ExportFile;
}

namespace kit {

class GridExportTable;

// rowsDone of rowCount written so far; returning false cancels.
using GridProgress = std::function<bool(int rowsDone, int rowCount)>;

// What a workbook says of itself besides the program that made it: its title
// (also its sheet's name, as far as a sheet name may go), the user, the
// company and the selection its rows answer. A CSV has no place for it.
struct GridDocument {
    QString title;
    QString author;
    QString company;
    QString selection;
};

// CSV for the clerk's locale: UTF-8 with a byte order mark, ";" between
// fields where the decimal separator is "," (else ","), numbers without
// thousands separators, dates with four-digit years, every text quoted and
// a text that a spreadsheet would take for a formula led by an apostrophe.
// Raises when the device cannot be written; false when cancelled.
bool writeCsv(const GridExportTable& table, QIODevice& out, const GridProgress& progress = {}, const GridDocument& = {});
bool writeCsv(const QTableView& grid, QIODevice& out, const GridProgress& progress = {});

// An XLSX workbook of one sheet: amounts as numbers with the field's display
// format, dates as dates, codes and other texts as text, the titles bold and
// frozen above the rows, the columns as wide as on the screen or as their
// widest cell (a number never shows as "###"), a text of several lines
// wrapped in its cell; the workbook's properties from document.
bool writeXlsx(const GridExportTable& table, QIODevice& out, const GridProgress& progress = {},
               const GridDocument& document = {});
bool writeXlsx(const QTableView& grid, QIODevice& out, const GridProgress& progress = {});

// A file the grid is exported to, by its suffix (csv or xlsx), written aside
// and put in place only when complete. Opening it raises on another suffix
// or a folder that cannot be written, before any row is read.
class GridExportFile {
public:
    explicit GridExportFile(const QString& path);
    ~GridExportFile();
    GridExportFile(const GridExportFile&) = delete;
    GridExportFile& operator=(const GridExportFile&) = delete;

    // Raises on a failed write; false when cancelled, and then no file is left.
    bool write(const GridExportTable& table, const GridProgress& progress = {}, const GridDocument& document = {});
    bool write(const QTableView& grid, const GridProgress& progress = {}, const GridDocument& document = {});

private:
    bool (*writer_)(const GridExportTable&, QIODevice&, const GridProgress&, const GridDocument&);
    std::unique_ptr<report::ExportFile> file_;
};

bool exportGrid(const QTableView& grid, const QString& path, const GridProgress& progress = {},
                const GridDocument& document = {});

} // namespace kit
