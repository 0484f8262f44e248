/*
 * Keeps a dataset's statement as lines, hands their joined text to the base class as the command
 * text, and reaches the server through the assigned connection, raising DatabaseError when none is
 * assigned.
 */
#include "framework/kit/SClientDataSet.h"

#include "framework/kit/SDCOMConnection.h"
#include "platform/dataset/DatabaseError.h"

SClientDataSet::SClientDataSet(QObject* owner) : dataset::DataSet(owner) {}

QString SClientDataSet::commandTextOf(const QStringList& lines)
{
    // Lines "SELECT *" and "FROM T" give "SELECT *\r\nFROM T\r\n"; an empty list gives an empty
    // text.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void SClientDataSet::SetSQL(const QStringList& lines)
{
    sql_ = lines;
    SetCommandText(commandTextOf(lines));
}

dataset::ServerInterface& SClientDataSet::appServer() const
{
    if (!RemoteServer)
        throw dataset::DatabaseError(QStringLiteral("No tiene asignado el servidor remoto"));
    return RemoteServer->AppServer();
}
