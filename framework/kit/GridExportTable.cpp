// Reading a grid's columns and typed cells for the exports.

#include "framework/kit/GridExportTable.h"

#include "framework/kit/DataSetModel.h"
#include "platform/dataset/Field.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>

namespace kit {
namespace {

// Turns a grid view or a bare model into a list of export columns and hands out its cells as typed
// values. The constructors settle title, width, kind and number format once per column, and
// value() then converts each cell by its column's kind. A view gives its visible columns in the
// order shown, a bare model all of its columns in logical order. The model is referred to, not
// copied, so it must outlive the table.
CellKind kindOf(dataset::FieldType type)
{
    switch (type) {
    case dataset::FieldType::SmallInt:
    case dataset::FieldType::Integer:
    case dataset::FieldType::Float:
        return CellKind::Number;
    case dataset::FieldType::DateTime:
        return CellKind::Date;
    case dataset::FieldType::FixedChar:
    case dataset::FieldType::String:
    case dataset::FieldType::Blob:
        break;
    }
    return CellKind::Text;
}

void describeField(const dataset::Field& field, ExportColumn& column)
{
    column.kind = kindOf(field.DataType());
    if (field.DataType() != dataset::FieldType::Float)
        return;
    column.numberFormat = field.DisplayFormat();
    // The fallback comes before the decimals are counted, so a currency field without a format
    // gets 2.
    if (column.numberFormat.isEmpty() && field.Currency())
        column.numberFormat = QStringLiteral("#,##0.00");
    column.decimals = decimalsOf(column.numberFormat);
}

// Fixed texts come padded with blanks to their size.
QVariant textCell(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    // A text of blanks alone becomes an invalid value, which the CSV writer leaves as an empty
    // field instead of a quoted empty text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

int displayChars(const dataset::Field* field)
{
    // A width of 2 is raised to 4 and one of 120 cut to 40.
    return field ? qBound(4, field->DisplayWidth(), 40) : 10;
}

int decimalsOf(const QString& numberFormat)
{
    const qsizetype point = numberFormat.indexOf(QLatin1Char('.'));
    // No format at all gives -1, which the CSV writer takes as the shortest exact form; a format
    // without a point, such as #,##0, gives 0.
    if (point < 0)
        return numberFormat.isEmpty() ? -1 : 0;
    int digits = 0;
    // Counting stops at the first character other than 0 or #, so #,##0.00 gives 2 whatever
    // follows those digits.
    for (qsizetype i = point + 1; i < numberFormat.size() && QStringView(u"0#").contains(numberFormat.at(i)); ++i)
        ++digits;
    return digits;
}

GridExportTable::GridExportTable(const QTableView& grid)
    : model_(*grid.model()), typed_(qobject_cast<const DataSetModel*>(grid.model()) != nullptr)
{
    const QHeaderView* header = grid.horizontalHeader();
    const auto* fields = qobject_cast<const DataSetModel*>(grid.model());
    // Held to at least 1 because section widths are divided by it: 120 pixels at 8 per character
    // make 15 characters.
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(grid.font()).averageCharWidth());
    for (int visual = 0; visual < header->count(); ++visual) {
        // Dragging a column changes only its visual place; the model knows it by its logical
        // index.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        ExportColumn column;
        column.logical = logical;
        column.title = grid.model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        column.widthChars = header->sectionSize(logical) / charWidth;
        if (const dataset::Field* field = fields ? fields->fieldAt(logical) : nullptr)
            describeField(*field, column);
        columns_ << column;
    }
}

GridExportTable::GridExportTable(const DataSetModel& model)
    : model_(model), typed_(true)
{
    for (int logical = 0; logical < model.columnCount(); ++logical) {
        ExportColumn column;
        column.logical = logical;
        column.title = model.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        const dataset::Field* field = model.fieldAt(logical);
        // One character is added to the longer of the two: a display width of 8 and a title of 12
        // give 13.
        column.widthChars = std::max<qsizetype>(displayChars(field), column.title.size()) + 1;
        if (field)
            describeField(*field, column);
        columns_ << column;
    }
}

int GridExportTable::rowCount() const
{
    return model_.rowCount();
}

QVariant GridExportTable::value(int row, const ExportColumn& column) const
{
    const QModelIndex index = model_.index(row, column.logical);
    // Another kind of model has no fields to type its cells by, so the displayed text is exported.
    if (!typed_)
        return textCell(index.data(Qt::DisplayRole).toString());
    const QVariant stored = index.data(FieldValueRole);
    if (stored.isNull())
        return {};
    switch (column.kind) {
    case CellKind::Number:
        return stored.toDouble();
    case CellKind::Date:
        return stored.toDateTime();
    case CellKind::Text:
        break;
    }
    return textCell(stored.toString());
}

} // namespace kit
