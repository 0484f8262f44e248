#pragma once
// The dataset's reader of provider rows, shared by opening and by reading
// the stored row of a refused change: the declared data fields take the
// columns of the same name, or, without any, every column becomes one.
// Private to the dataset engine.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RowStore.h"

namespace dataset {

// How the fields take the columns of a result. The dataset keeps the last
// one, so that reopening on the same statement, as a calculation per record
// does, matches no names again; it is forgotten when the fields change.
struct ResultColumns {
    QList<ColumnDesc> columns;      // as the provider described them
    std::vector<int> source;        // per store column, the result's column (the row key's too)
    std::vector<FieldType> types;   // per store column
    int rowKeySource = -1;          // the result's column of the hidden row key
    QString rowKeyName;
    int rowKeyColumn = -1;          // its store column
};

// Takes the provider's rows into a new store.
class DataSet::Loader : public RowSink {
public:
    Loader(DataSet& owner, bool createFields) : owner_(owner), createFields_(createFields) {}

    void columns(const QList<ColumnDesc>& columns) override
    {
        if (createFields_)
            for (const ColumnDesc& column : columns)
                if (!column.rowKey)
                    owner_.addField(FieldDeclaration{column.name, column.type, column.size});
        if (!owner_.resultColumns_ || owner_.resultColumns_->columns != columns)
            owner_.resultColumns_ = std::make_shared<const ResultColumns>(mapped(columns));
        mapping_ = owner_.resultColumns_;
        store = owner_.storeFor(mapping_->types);
        rowKeyColumn = mapping_->rowKeyColumn;
    }

    // A row key cell that cannot be read leaves the key null; any other fails the open.
    void row(const CellView* cells, int count) override
    {
        const int column = store->appendRow(cells, count, mapping_->source.data());
        if (column >= 0 && column != rowKeyColumn) {
            const CellView& cell = cells[mapping_->source[size_t(column)]];
            throw DatabaseError(QStringLiteral("%1 tiene en el campo '%2' el valor %3, que no es válido")
                                    .arg(whichRow(cells, count, store->rowCount() - 1),
                                         owner_.dataFields_[size_t(column)]->FieldName(), shown(cell)));
        }
    }

    std::unique_ptr<RowStore> store;
    int rowKeyColumn = -1;

private:
    // The stored row as an administrator finds it: by its key where the
    // provider has one, else by its place in the answer.
    QString whichRow(const CellView* cells, int count, int row) const
    {
        const int key = mapping_->rowKeySource;
        if (key >= 0 && key < count && cells[key].kind != CellView::Kind::Null)
            return QStringLiteral("El registro con %1 = %2").arg(mapping_->rowKeyName, shown(cells[key]));
        return QStringLiteral("El registro %1 de la consulta").arg(row + 1);
    }

    static QString shown(const CellView& cell)
    {
        constexpr qsizetype kLongest = 80;
        switch (cell.kind) {
        case CellView::Kind::Null: return QStringLiteral("nulo");
        case CellView::Kind::Int: return QString::number(cell.integer);
        case CellView::Kind::Float: return QString::number(cell.number, 'g', 17);
        case CellView::Kind::Blob: return QStringLiteral("binario de %1 bytes").arg(cell.size);
        case CellView::Kind::Text: break;
        }
        const QString text = QString::fromUtf8(cell.data, cell.size);
        return QStringLiteral("'%1'").arg(text.size() > kLongest ? text.left(kLongest) + QStringLiteral("…") : text);
    }

    ResultColumns mapped(const QList<ColumnDesc>& columns) const
    {
        ResultColumns mapping;
        mapping.columns = columns;
        for (Field* field : owner_.dataFields_) {
            mapping.source.push_back(columnOf(columns, *field));
            mapping.types.push_back(field->DataType());
        }
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].rowKey) {
                mapping.rowKeySource = i;
                mapping.rowKeyName = columns[i].name;
                mapping.rowKeyColumn = int(mapping.types.size());
                mapping.source.push_back(i);
                mapping.types.push_back(columns[i].type);
            }
        return mapping;
    }

    int columnOf(const QList<ColumnDesc>& columns, const Field& field) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (!columns[i].rowKey && columns[i].name.compare(field.FieldName(), Qt::CaseInsensitive) == 0)
                return i;
        throw DatabaseError(QStringLiteral("El proveedor no devuelve el campo '%1'").arg(field.FieldName()));
    }

    DataSet& owner_;
    bool createFields_;
    std::shared_ptr<const ResultColumns> mapping_;
};

} // namespace dataset
