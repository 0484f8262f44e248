#pragma once
// A server for benchmarks that makes its rows as it streams them: one
// function writes row r's cells, so a million rows cost no memory before
// they reach the dataset.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/ServerInterface.h"

#include <functional>

namespace benchsupport {

class GeneratedServer : public dataset::ServerInterface {
public:
    QList<dataset::ColumnDesc> columns;
    int rows = 0;
    // Fills the cells of row r; texts may point into the caller's buffers
    // until the next call.
    std::function<void(int row, dataset::CellView* cells)> makeRow;

    void getRecords(const QString&, const QString&, const dataset::ParamList&, dataset::RowSink& sink) override
    {
        sink.columns(columns);
        std::vector<dataset::CellView> cells(columns.size());
        for (int r = 0; r < rows; ++r) {
            makeRow(r, cells.data());
            sink.row(cells.data(), int(cells.size()));
        }
    }
    QList<dataset::ChangeResult> applyUpdates(const QString&, const dataset::Delta&) override { return {}; }
    void callMethod(const QString&, QList<dataset::MethodArg>&) override {}
    dataset::ServerIdentity identity() const override { return {}; }
};

class GeneratedDataSet : public dataset::DataSet {
public:
    explicit GeneratedDataSet(GeneratedServer& server) : server_(server) {}

protected:
    dataset::ServerInterface& appServer() const override { return server_; }

private:
    GeneratedServer& server_;
};

inline dataset::CellView textCell(const QByteArray& bytes)
{
    return dataset::CellView{dataset::CellView::Kind::Text, 0, 0, bytes.constData(), bytes.size()};
}
inline dataset::CellView intCell(qint64 value)
{
    return dataset::CellView{dataset::CellView::Kind::Int, value, 0, nullptr, 0};
}
inline dataset::CellView floatCell(double value)
{
    return dataset::CellView{dataset::CellView::Kind::Float, 0, value, nullptr, 0};
}

} // namespace benchsupport
