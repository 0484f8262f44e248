// The grid's model. A row inserted or removed by the clerk is announced as
// such; other changes in the rows or columns (open, close, a new statement)
// reset the model; a field change repaints only its record's row.

#include "framework/kit/DataSetModel.h"

#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFont>

namespace kit {

// Presents a dataset's records as table rows, reading cells from the dataset on request while
// keeping its own column list and row count. The source's signals reach handlers that compare the
// dataset's present row count with rows_ and then announce one row, repaint, or rebuild. rows_
// changes only between a begin call and its end call, because rowCount answers from it. Grid rows
// are 0-based and include a record being inserted, so storedPosition translates them before stored
// records are read. Edits return through setData, which positions a browsing dataset on the row
// first.
DataSetModel::DataSetModel(QObject* owner) : QAbstractTableModel(owner) {}

void DataSetModel::SetDataSource(dataset::DataSource* source)
{
    // Without this the former source would go on driving the model, and setting the same source
    // twice would handle its signals twice.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &dataset::DataSource::dataChanged, this, &DataSetModel::onDataChanged);
        // A state change names no field, so null sends it down the record-level path of
        // onDataChanged.
        connect(source, &dataset::DataSource::stateChanged, this, [this] { onDataChanged(nullptr); });
        connect(source, &dataset::DataSource::recordMoved, this, [this] { emit currentRecordMoved(currentRow()); });
        connect(source, &dataset::DataSource::rowInserted, this, &DataSetModel::onRowInserted);
        connect(source, &dataset::DataSource::rowRemoved, this, &DataSetModel::onRowRemoved);
    }
    rebuild();
}

void DataSetModel::SetColumns(const QList<GridColumn>& columns)
{
    declared_ = columns;
    rebuild();
}

dataset::DataSet* DataSetModel::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

bool DataSetModel::open() const
{
    const dataset::DataSet* data = dataSet();
    return data && data->Active();
}

int DataSetModel::rowsInView() const
{
    if (!open())
        return 0;
    const dataset::DataSet* data = dataSet();
    // The record being inserted is counted apart from the stored ones: 10 records with an insert
    // under way make 11 rows.
    return data->RecordCount() + (data->InsertRow() >= 0 ? 1 : 0);
}

int DataSetModel::currentRow() const
{
    if (!open())
        return -1;
    const dataset::DataSet* data = dataSet();
    const int inserting = data->InsertRow();
    // RecNo counts from 1 and grid rows from 0, so RecNo 1 is row 0. An insert under way takes
    // precedence over RecNo.
    return inserting >= 0 ? inserting : data->RecNo() - 1;
}

void DataSetModel::rebuild()
{
    beginResetModel();
    // Declared columns stay even while the dataset is closed. With none declared, the open
    // dataset's fields supply them, their titles left empty so that headerData falls back to the
    // display label.
    columns_ = declared_;
    if (columns_.isEmpty() && open())
        for (const dataset::Field* field : dataSet()->Fields())
            columns_.append({field->FieldName(), {}, false, {}});
    rows_ = rowsInView();
    endResetModel();
}

void DataSetModel::onRowInserted(int row)
{
    // The dataset must already count the new row when this runs. With rows_ at 5, row 5 is an
    // append and is accepted if the dataset now shows 6; a row of 6 or a count of 7 means the
    // model is out of step and is reset.
    if (row < 0 || row > rows_ || rowsInView() != rows_ + 1) {
        rebuild();
        return;
    }
    beginInsertRows({}, row, row);
    ++rows_;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row)
{
    // Unlike an insertion, row == rows_ is out of range here: with rows_ at 5, the last row that
    // can go is 4.
    if (row < 0 || row >= rows_ || rowsInView() != rows_ - 1) {
        rebuild();
        return;
    }
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
}

void DataSetModel::onDataChanged(dataset::Field* field)
{
    const int rows = rowsInView();
    // Column counts are compared only when none were declared, since only then do they follow the
    // dataset; a closed one counts as 0 fields.
    if (rows != rows_ || (declared_.isEmpty() && columns_.size() != (open() ? dataSet()->FieldCount() : 0))) {
        rebuild();
        return;
    }
    const int current = currentRow();
    // A field change with no current record falls through to the full repaint below.
    if (field && current >= 0) {
        emit dataChanged(index(current, 0), index(current, columnCount() - 1));
        return;
    }
    if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        // The row headers carry the pending mark, which a record-level change can set or clear,
        // and dataChanged does not cover headers.
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
    }
    // A record-level change may put another record in front of the clerk
    // (an insert begun, a delete): views follow it.
    emit currentRecordMoved(current);
}

const GridColumn* DataSetModel::columnAt(int column) const
{
    return column >= 0 && column < columns_.size() ? &columns_.at(column) : nullptr;
}

dataset::Field* DataSetModel::fieldAt(int column) const
{
    const GridColumn* declared = columnAt(column);
    // Null for a column out of range or a closed dataset, so a caller holding a field also knows
    // that the dataset is open.
    return declared && open() ? dataSet()->FindField(declared->FieldName) : nullptr;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent must answer 0.
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const dataset::Field* field = fieldAt(index.column());
    if (!field || index.row() >= rows_)
        return {};
    const dataset::DataSet* data = dataSet();
    // The record being edited or inserted shows its buffer; rows after an
    // inserted one are the stored rows one place up.
    const bool current = data->State() != dataset::dsBrowse && index.row() == currentRow();
    // This is -1 for the inserted row, which FontRole tests for; the text and value roles read the
    // field itself when the row is current.
    const int stored = storedPosition(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return current ? field->DisplayText() : data->RecordDisplayText(stored, *field);
    case Qt::EditRole:
        return current ? field->Text() : field->editTextOf(data->RecordValue(stored, *field));
    case FieldValueRole:
        return current ? field->Value() : data->RecordValue(stored, *field);
    case Qt::FontRole:
        return stored >= 0 && data->RecordUpdateStatus(stored) != dataset::usUnmodified ? QVariant(pendingFont())
                                                                                        : QVariant();
    case Qt::TextAlignmentRole: {
        const auto type = field->DataType();
        const bool numeric = type == dataset::FieldType::Float || type == dataset::FieldType::Integer
            || type == dataset::FieldType::SmallInt;
        return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

// The stored row a grid row shows: rows after an inserted one are the
// stored rows one place up; the inserted row itself has none (-1).
int DataSetModel::storedPosition(int row) const
{
    // Reads the dataset without a null test, so callers establish first that it is open: data
    // through fieldAt, rowHeader through open().
    const int inserting = dataSet()->InsertRow();
    if (row == inserting)
        return -1;
    // With InsertRow at 2, grid rows 0 and 1 are stored rows 0 and 1, row 2 has none, and row 3 is
    // stored row 2.
    return inserting >= 0 && row > inserting ? row - 1 : row;
}

// Rows whose change waits in the log are set in italics.
QFont DataSetModel::pendingFont()
{
    QFont font;
    font.setItalic(true);
    return font;
}

// A row whose change waits in the log shows a mark by its number, and why
// the server refused it when it did.
QVariant DataSetModel::rowHeader(int row, int role) const
{
    // A closed dataset gives -1, which makes pending false, so data is not dereferenced when there
    // is no dataset.
    const int stored = open() && row < rows_ ? storedPosition(row) : -1;
    const dataset::DataSet* data = dataSet();
    const bool pending = stored >= 0 && data->RecordUpdateStatus(stored) != dataset::usUnmodified;
    // Row 4 reads "5", or "*5" while its change is pending.
    if (role == Qt::DisplayRole)
        return pending ? QStringLiteral("*%1").arg(row + 1) : QString::number(row + 1);
    if (role == Qt::ToolTipRole && pending) {
        const QString refused = data->RecordUpdateError(stored);
        return refused.isEmpty() ? QStringLiteral("Cambio sin aplicar")
                                 : QStringLiteral("Cambio sin aplicar, rechazado: %1").arg(refused);
    }
    return QAbstractTableModel::headerData(row, Qt::Vertical, role);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return rowHeader(section, role);
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn* column = columnAt(section);
    if (!column)
        return {};
    if (!column->Title.isEmpty())
        return column->Title;
    // With the dataset closed there is no field to ask for a label, so a declared column without a
    // title shows its field name.
    const dataset::Field* field = fieldAt(section);
    return field ? field->DisplayLabel() : column->FieldName;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const dataset::Field* field = fieldAt(index.column());
    const bool locked = index.row() == currentRow() && dataSet()->CurrentRecordLocked();
    // A non-null field implies that columnAt finds the column, so its result is dereferenced
    // untested. Fields of a kind other than fkData stay read-only.
    if (field && !locked && !columnAt(index.column())->ReadOnly && !field->ReadOnly() && field->FieldKind() == dataset::fkData)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    dataset::Field* field = fieldAt(index.column());
    if (role != Qt::EditRole || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    dataset::DataSet* data = dataSet();
    return guarded([&] {
        // While browsing there is no inserted row to allow for, so grid row 0 is simply RecNo 1.
        // The move precedes Edit so that the edit opens on the clerk's row. If either raises,
        // SetText is not reached and guarded shows the error and returns false.
        if (data->State() == dataset::dsBrowse) {
            data->SetRecNo(index.row() + 1);
            data->Edit();
        }
        field->SetText(value.toString());
    });
}

} // namespace kit
