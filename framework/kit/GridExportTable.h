#pragma once
// A grid as an export reads it: the columns the clerk sees, in the order he
// sees them, with their titles, widths and kinds, and each cell as a typed
// value (numbers, dates, texts with their padding trimmed) rather than as
// the text the grid paints.

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QTableView;

namespace dataset {
class Field;
}

namespace kit {

class DataSetModel;

enum class CellKind { Text, Number, Date };

struct ExportColumn {
    int logical = 0;          // the model's column
    QString title;
    CellKind kind = CellKind::Text;
    QString numberFormat;     // numbers: the field's display format ("#,##0.00"); empty: as needed
    int decimals = -1;        // numbers: digits after the decimal point; -1: as many as the value has
    qreal widthChars = 10;    // the column's width on the screen, in average characters
};

class GridExportTable {
public:
    // The columns as the view shows them: its order, hidden ones left out,
    // its widths.
    explicit GridExportTable(const QTableView& grid);
    // The model's declared columns without a view: widths as the grid sizes
    // them from the fields.
    explicit GridExportTable(const DataSetModel& model);

    const QList<ExportColumn>& columns() const { return columns_; }
    int rowCount() const;
    // double for numbers, QDateTime for dates, QString for texts; invalid when empty.
    QVariant value(int row, const ExportColumn& column) const;

private:
    const QAbstractItemModel& model_;
    bool typed_;   // a model of dataset fields; another gives its displayed texts
    QList<ExportColumn> columns_;
};

// The characters a grid column of the field is wide, before its title.
int displayChars(const dataset::Field* field);

// The decimals a display format such as "#,##0.00" shows; -1 without one.
int decimalsOf(const QString& numberFormat);

} // namespace kit
