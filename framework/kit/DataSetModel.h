#pragma once
// DataSetModel: a table model over a data source. It reads a cell only when
// a view asks for it (so calculated fields are computed for the rows in
// view, not for all), takes column titles from display labels, writes edits
// through the dataset, and follows its data changes, announcing the rows the
// clerk inserts and deletes, and marks the rows whose change is not yet
// applied (italics, a mark by the row's number). While a record is being inserted it has a row
// of its own at the place the record will take.

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>

#include "platform/dataset/DataSource.h"

namespace dataset { class DataSet; class Field; }

namespace kit {

// The stored value of a cell, typed as its field holds it (fixed texts still
// padded), for readers that want more than the displayed text.
constexpr int FieldValueRole = Qt::UserRole + 1;

struct GridColumn {
    QString FieldName;
    QString Title;          // empty: the field's display label
    bool ReadOnly = false;
    QColor Color;           // invalid: the grid's row colours
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject* owner = nullptr);

    dataset::DataSource* DataSource() const { return source_; }
    void SetDataSource(dataset::DataSource* source);
    // Empty: one column per field of the open dataset.
    void SetColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& Columns() const { return columns_; }
    dataset::Field* fieldAt(int column) const;
    const GridColumn* columnAt(int column) const;
    // The row of the current record (the inserted one while inserting); -1 when none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void currentRecordMoved(int row);   // 0-based; -1 when there is none

private:
    dataset::DataSet* dataSet() const;
    bool open() const;
    int storedPosition(int row) const;
    static QFont pendingFont();
    QVariant rowHeader(int row, int role) const;
    int rowsInView() const;
    void rebuild();
    void onDataChanged(dataset::Field* field);
    void onRowInserted(int row);
    void onRowRemoved(int row);

    QPointer<dataset::DataSource> source_;
    QList<GridColumn> declared_;
    QList<GridColumn> columns_;
    int rows_ = 0;
};

} // namespace kit
