// Opening a clerk's session and posting and counting a tagged batch.
#include "tests/reliability/ClerkSession.h"

#include "platform/appserver/ServerFactory.h"

#include <QDateTime>

namespace reliability {

ClerkSession::ClerkSession(const QString& target, const QString& password, int busyTimeoutMs)
{
    appserver::ConnectParams params;
    params.server = target;
    params.user = QStringLiteral("demo");
    params.password = password;
    params.busyTimeoutMs = busyTimeoutMs;
    connection.attach(appserver::openAppServer(params));
}

// The SQL text is two lines, the fixed SELECT and then `where`, so the caller passes a whole WHERE
// clause. The dataset returned is already open and points at this session's connection, so the
// session must outlive it.
std::unique_ptr<SClientDataSet> ClerkSession::movements(const QString& where)
{
    auto query = std::make_unique<SClientDataSet>();
    query->SetProviderName(QStringLiteral("DtsPNmDmovs"));
    query->SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"), where});
    query->SMainTable = QStringLiteral("NM_DMOVS");
    query->RemoteServer = &connection;
    query->Open();
    return query;
}

// Edits as the screen does, which refuses to touch an imputed movement.
void postBatch(SClientDataSet& movements, const QString& tag, int edits, int inserts)
{
    movements.First();
    // Only an edited row advances i, while Next also runs after a skipped one. With edits = 2 and
    // EST_MOVI reading S, N, N, the first row is passed over and the other two are changed. Too
    // few editable rows end the loop early, with fewer edits than asked.
    for (int i = 0; i < edits && !movements.Eof(); movements.Next()) {
        if (movements.FieldByName(QStringLiteral("EST_MOVI")).AsString() == QLatin1String("S"))
            continue;
        ++i;
        movements.Edit();
        movements.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(tag);
        movements.Post();
    }
    for (int i = 0; i < inserts; ++i) {
        movements.Append();
        movements.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
        // Three inserts take 880000 to 880002. Another batch starts again at 880000, so only
        // MOV_REFE tells their rows apart.
        movements.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(880000 + i);
        movements.FieldByName(QStringLiteral("TIP_APLI")).SetAsString(QStringLiteral("N"));
        movements.FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(QDateTime(QDate(2024, 8, 31), QTime(0, 0)));
        movements.FieldByName(QStringLiteral("MOV_REFE")).SetAsString(QStringLiteral("%1-%2").arg(tag).arg(i));
        movements.Post();
    }
}

BatchInDatabase batchInDatabase(ClerkSession& session, const QString& tag)
{
    BatchInDatabase found;
    const auto all = session.movements(QStringLiteral("WHERE COD_EMPR = 3"));
    for (all->First(); !all->Eof(); all->Next()) {
        found.edits += all->FieldByName(QStringLiteral("MOV_DESC")).AsString().trimmed() == tag;
        // The dash keeps tag T1 from also counting T10-0, a row of tag T10.
        found.inserts += all->FieldByName(QStringLiteral("MOV_REFE")).AsString().startsWith(tag + u'-');
    }
    return found;
}

} // namespace reliability
