#pragma once
// A test fixture: an application server that runs each command text, with
// its parameters bound, on a SQLite database, so that statements built by
// the kit really execute.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/ServerInterface.h"

#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace kit_testing {

// Binds each parameter to the statement's placeholder of its name (":NAME"),
// as the application server does.
void bindParams(sqlite3_stmt* statement, const dataset::ParamList& params);

class SqliteServer : public dataset::ServerInterface {
public:
    explicit SqliteServer(const char* script);   // runs script on a fresh in-memory database
    ~SqliteServer() override;

    int count(const char* sql);                  // the first column of the first row
    QStringList statementsRun;
    QList<dataset::ParamList> paramsSent;        // with each statement run

    void getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                    dataset::RowSink& sink) override;
    QList<dataset::ChangeResult> applyUpdates(const QString& provider, const dataset::Delta& delta) override;
    void callMethod(const QString&, QList<dataset::MethodArg>&) override {}
    dataset::ServerIdentity identity() const override { return {}; }

private:
    sqlite3* db_ = nullptr;
};

class SqliteDataSet : public dataset::DataSet {
public:
    explicit SqliteDataSet(SqliteServer& server) : server_(server) { SetProviderName(QStringLiteral("DtsPPrueba")); }

protected:
    dataset::ServerInterface& appServer() const override { return server_; }

private:
    SqliteServer& server_;
};

} // namespace kit_testing
