#pragma once
// A test fixture: an application server that keeps its providers' results
// in memory, streams them into a dataset as a backend would, records every
// delta it receives and answers it as the test says.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/ServerInterface.h"

#include <QHash>
#include <QList>
#include <QVariantList>
#include <functional>

namespace testing_support {

struct MemoryTable {
    QList<dataset::ColumnDesc> columns;
    QList<QVariantList> rows;   // QString, qint64/int, double or null; date-times as ISO text
};

class MemoryServer : public dataset::ServerInterface {
public:
    QHash<QString, MemoryTable> providers;
    // Answers a delta; by default every change is applied and inserts get
    // row keys from 1000 on.
    std::function<QList<dataset::ChangeResult>(const dataset::Delta&)> answer;
    bool unreachable = false;   // every call raises, as a lost connection

    QList<dataset::Delta> deltas;
    QList<dataset::ParamList> paramsSeen;
    QStringList commandTextsSeen;
    int getRecordsCalls = 0;

    void getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                    dataset::RowSink& sink) override;
    QList<dataset::ChangeResult> applyUpdates(const QString& provider, const dataset::Delta& delta) override;
    void callMethod(const QString& method, QList<dataset::MethodArg>& args) override;
    dataset::ServerIdentity identity() const override { return {}; }

private:
    qint64 nextKey_ = 1000;
};

// A dataset served by a MemoryServer.
class MemoryDataSet : public dataset::DataSet {
public:
    explicit MemoryDataSet(MemoryServer& server, const QString& provider = QStringLiteral("DtsPPrueba"))
        : server_(server)
    {
        SetProviderName(provider);
    }

protected:
    dataset::ServerInterface& appServer() const override { return server_; }

private:
    MemoryServer& server_;
};

} // namespace testing_support
