#pragma once
// SClientDataSet: the kit's client dataset. It reaches its provider through
// the connection assigned to RemoteServer and keeps its statement as lines
// (SQL), from which the command text is made, each line ended by a carriage
// return and a line feed. Company, SMainTable and SAuditFields are stored
// for the screens that set them; the audit columns are stamped by the
// modules themselves.

#include "platform/dataset/DataSet.h"

#include <QStringList>

class SDCOMConnection;

class SClientDataSet : public dataset::DataSet {
public:
    explicit SClientDataSet(QObject* owner = nullptr);

    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines);   // also sets CommandText

    // The command text of statement lines: each line followed by a carriage
    // return and a line feed.
    static QString commandTextOf(const QStringList& lines);

    SDCOMConnection* RemoteServer = nullptr;
    int Company = 0;
    QString SMainTable;
    bool SAuditFields = false;

protected:
    dataset::ServerInterface& appServer() const override;

private:
    QStringList sql_;
};
