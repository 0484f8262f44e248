/*
 * Reads and changes both start from a provider looked up by name. A read takes the client's text
 * or the provider's statement, fills its named parameters, checks the company values and streams
 * the rows into the caller's sink. A change set is checked for company and owner, written by a
 * resolver limited to rows of granted companies, and answered with one list of results. The grants
 * are loaded once during construction and shared by all these checks, so a grant altered later in
 * the database is not seen by an existing object.
 */
#pragma once
// The in-process application server of one signed-in session: providers by
// name over a backend, resolution of changes, the server methods and the
// user's company grants.

#include "platform/appserver/Backend.h"
#include "platform/appserver/NamedParams.h"
#include "platform/appserver/SessionSecret.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace appserver {

struct Provider;

class AppServer : public dataset::ServerInterface {
public:
    AppServer(std::unique_ptr<Backend> backend, QString user, SessionSecret secret,
              dataset::ServerIdentity identity);
    ~AppServer() override;

    void getRecords(const QString& provider, const QString& commandText, const dataset::ParamList& params,
                    dataset::RowSink& sink) override;
    QList<dataset::ChangeResult> applyUpdates(const QString& provider, const dataset::Delta& delta) override;
    void getStoredRow(const QString& provider, const QVariant& rowKey, dataset::RowSink& sink) override;
    void callMethod(const QString& method, QList<dataset::MethodArg>& args) override;
    dataset::ServerIdentity identity() const override { return identity_; }
    QString caseFolded(const QString& expression) const override;

    const QString& user() const { return user_; }
    const QSet<int>& grantedCompanies() const { return granted_; }

private:
    void runStatement(const QString& sql, const dataset::ParamList& params, dataset::RowSink& sink);
    void checkCompany(const QStringList& names, const QVariantList& values) const;
    void checkGranted(const QVariant& company) const;
    void checkDeltaCompanies(const dataset::Delta& delta) const;
    void checkDeltaOwner(const Provider& provider, const dataset::Delta& delta) const;
    const QStringList& columnsOf(const QString& table);
    QString grantedRowCondition(const QStringList& columns) const;
    void explainForeignRows(const Provider& provider, const dataset::Delta& delta,
                            QList<dataset::ChangeResult>& results);
    void loadGrants();

    // Declared before parsed_, which holds a raw pointer to it, so that it is created first and
    // destroyed last.
    std::unique_ptr<Backend> backend_;
    ParsedStatements parsed_;
    QString user_;
    QHash<QString, QVariant> sessionValues_;   // the names the server fills itself
    SessionSecret secret_;
    dataset::ServerIdentity identity_;
    QSet<int> granted_;
    // Column names by table, filled by columnsOf on first use and kept as long as the object
    // lives.
    QHash<QString, QStringList> tableColumns_;
};

} // namespace appserver
