#pragma once
// A RowSink that keeps what it receives as QVariants: for the server's own
// small lookups (grants, program paths, table columns), never for datasets.

#include "platform/dataset/ServerInterface.h"

#include <QList>
#include <QVariantList>

namespace appserver {

class RowCollector : public dataset::RowSink {
public:
    QList<dataset::ColumnDesc> columnList;
    QList<QVariantList> rows;

    void columns(const QList<dataset::ColumnDesc>& columns) override { columnList = columns; }
    void row(const dataset::CellView* cells, int count) override
    {
        QVariantList values;
        for (int i = 0; i < count; ++i)
            values << value(cells[i]);
        rows << values;
    }

private:
    static QVariant value(const dataset::CellView& cell)
    {
        using Kind = dataset::CellView::Kind;
        switch (cell.kind) {
        case Kind::Int: return cell.integer;
        case Kind::Float: return cell.number;
        case Kind::Text: return QString::fromUtf8(cell.data, cell.size);
        case Kind::Blob: return QByteArray(cell.data, cell.size);
        case Kind::Null: break;
        }
        return {};
    }
};

} // namespace appserver
