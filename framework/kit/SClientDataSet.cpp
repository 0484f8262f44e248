#include "framework/kit/SClientDataSet.h"

#include "framework/kit/SDCOMConnection.h"
#include "platform/dataset/DatabaseError.h"

SClientDataSet::SClientDataSet(QObject* owner) : dataset::DataSet(owner) {}

void SClientDataSet::SetSQL(const QStringList& lines)
{
    sql_ = lines;
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    SetCommandText(text);
}

dataset::ServerInterface& SClientDataSet::appServer() const
{
    if (!RemoteServer)
        throw dataset::DatabaseError(QStringLiteral("%1: no tiene asignado el servidor remoto").arg(objectName()));
    return RemoteServer->AppServer();
}
