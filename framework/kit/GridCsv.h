#pragma once
// Writing a grid to CSV: the columns the clerk sees, in the order he sees
// them, with their titles and their texts as displayed. UTF-8 with a byte
// order mark, so spreadsheets read the accents; fields quoted when they
// hold a separator, a quote or a line break.

class QIODevice;
class QTableView;

namespace kit {

// Raises when the device cannot be written.
void writeCsv(const QTableView& grid, QIODevice& out);

} // namespace kit
