#pragma once
// The dataset's reader of provider rows, shared by opening and by reading
// the stored row of a refused change: the declared data fields take the
// columns of the same name, or, without any, every column becomes one.
// Private to the dataset engine.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RowStore.h"

namespace dataset {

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
        std::vector<FieldType> types;
        for (Field* field : owner_.dataFields_) {
            source_.push_back(columnOf(columns, *field));
            types.push_back(field->DataType());
        }
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].rowKey) {
                rowKeySource_ = i;
                rowKeyName_ = columns[i].name;
                rowKeyColumn = int(types.size());
                types.push_back(columns[i].type);
            }
        store = std::make_unique<RowStore>(std::move(types));
    }

    void row(const CellView* cells, int count) override
    {
        const int row = store->appendRow();
        for (size_t column = 0; column < source_.size(); ++column)
            if (source_[column] < count && !store->load(row, int(column), cells[source_[column]]))
                throw DatabaseError(owner_.named(QStringLiteral("%1 tiene en el campo '%2' el valor %3, que no es válido")
                                                     .arg(whichRow(cells, count, row),
                                                          owner_.dataFields_[column]->FieldName(),
                                                          shown(cells[source_[column]]))));
        if (rowKeySource_ >= 0 && rowKeySource_ < count)
            store->load(row, rowKeyColumn, cells[rowKeySource_]);
    }

    std::unique_ptr<RowStore> store;
    int rowKeyColumn = -1;

private:
    // The stored row as an administrator finds it: by its key where the
    // provider has one, else by its place in the answer.
    QString whichRow(const CellView* cells, int count, int row) const
    {
        if (rowKeySource_ >= 0 && rowKeySource_ < count && cells[rowKeySource_].kind != CellView::Kind::Null)
            return QStringLiteral("El registro con %1 = %2").arg(rowKeyName_, shown(cells[rowKeySource_]));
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

    int columnOf(const QList<ColumnDesc>& columns, const Field& field) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (!columns[i].rowKey && columns[i].name.compare(field.FieldName(), Qt::CaseInsensitive) == 0)
                return i;
        throw DatabaseError(owner_.named(QStringLiteral("El proveedor no devuelve el campo '%1'").arg(field.FieldName())));
    }

    DataSet& owner_;
    bool createFields_;
    std::vector<int> source_;   // per store column, the result's column
    int rowKeySource_ = -1;
    QString rowKeyName_;
};

} // namespace dataset
