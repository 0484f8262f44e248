// One clerk's rounds and the check of all clerks' reports against the table.
#include "tests/reliability/ConcurrentClerks.h"

#include "platform/appserver/BackendErrors.h"
#include "tests/reliability/ClerkSession.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>

namespace reliability {

namespace {

// Plays one clerk's random changes against the shared table and later judges the reports of all
// clerks together. runClerk makes one change a round, applies it and reports it as accepted or
// refused, which gives checkModel one line per round. checkModel rebuilds each movement's history
// from those lines and compares its end with the table. The filter keeps the clerks to the
// movements whose reference starts with Z, the same ones the test reads back.
const QString kWhere = QStringLiteral("WHERE COD_EMPR = 3 AND MOV_REFE LIKE 'Z%'");

QString text(SClientDataSet& movements, const char* field)
{
    return movements.FieldByName(QLatin1String(field)).AsString().trimmed();
}

// Applies, waiting while another clerk holds the database; answers how many
// changes the server refused.
int applyWaiting(SClientDataSet& movements)
{
    // Up to 51 tries with 20 ms between them, so about a second of sleep besides the time spent in
    // the calls. The last failure goes to the caller.
    for (int attempt = 0;; ++attempt) {
        try {
            return movements.ApplyUpdates(-1);
        } catch (const appserver::EDatabaseUnavailable&) {
            if (attempt == 50)
                throw;
            QThread::msleep(20);
        }
    }
}

} // namespace

int runClerk(const QString& target, const QString& password, int id, int rounds, quint32 seed,
             const std::function<void(const QString&)>& say, const std::function<void()>& ready)
{
    ClerkSession session(target, password);
    QRandomGenerator random(seed);
    std::unique_ptr<SClientDataSet> movements;
    ready();
    for (int round = 0; round < rounds; ++round) {
        // Reloads in rounds 0, 4, 8 and so on, and in the round after a refusal. Working from an
        // old copy in between is what makes clerks collide.
        if (!movements || round % 4 == 0)
            movements = session.movements(kWhere);   // a fresh look now and then; stale in between
        QThread::usleep(random.bounded(3000));
        const QString fresh = QStringLiteral("c%1r%2").arg(id).arg(round);
        // 0 and 1 insert, 2 and 3 delete, 4 to 9 edit. An empty dataset inserts whatever the dice
        // say, since there is no record to pick.
        const int dice = int(random.bounded(10));
        QString report;
        if (movements->IsEmpty() || dice < 2) {
            // The clerk's number follows the Z, so clerk 1 in round 5 inserts Z1-5, which no other
            // clerk or round can produce.
            const QString ref = QStringLiteral("Z%1-%2").arg(id).arg(round);
            movements->Append();
            movements->FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
            movements->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(770000 + id);
            movements->FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(QDateTime(QDate(2024, 9, 30), QTime(0, 0)));
            movements->FieldByName(QStringLiteral("MOV_REFE")).SetAsString(ref);
            movements->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(fresh);
            movements->Post();
            report = QStringLiteral("I\t%1\t%2").arg(ref, fresh);
        } else {
            // Record numbers start at 1 and bounded(n) gives 0 to n-1, so four records give 1 to
            // 4.
            movements->SetRecNo(1 + int(random.bounded(movements->RecordCount())));
            // Both texts are read before the change, because the report needs what this clerk saw,
            // and a delete or edit takes it away.
            const QString ref = text(*movements, "MOV_REFE");
            const QString original = text(*movements, "MOV_DESC");
            if (dice < 4) {
                movements->Delete();
                report = QStringLiteral("D\t%1\t%2").arg(ref, original);
            } else {
                movements->Edit();
                movements->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(fresh);
                movements->Post();
                report = QStringLiteral("M\t%1\t%2\t%3").arg(ref, original, fresh);
            }
        }
        // The log holds only this round's change, so zero refusals means that this one was
        // accepted.
        if (applyWaiting(*movements) == 0) {
            say(QStringLiteral("A\t") + report);
            continue;
        }
        say(QStringLiteral("R\t%1\t%2").arg(report.section(u'\t', 1, 1), movements->PendingChanges().value(0).error));
        // The refused change goes away with its dataset. Kept, it would be applied again with the
        // next round's change and confuse that report.
        movements.reset();
    }
    return 0;
}

// The lines come clerk by clerk and not in the order the changes happened, so the history is
// rebuilt from the texts: each edit names the text it replaced.
ModelCheck checkModel(const QHash<QString, QString>& first, const QHash<QString, QString>& last, const QStringList& lines)
{
    ModelCheck check;
    QHash<QString, QString> start = first;            // by ref: the text its chain begins with
    QHash<QString, QHash<QString, QString>> edits;    // by ref: original -> new
    QHash<QString, QString> deletedFrom;              // by ref: the text a delete saw
    for (const QString& line : lines) {
        const QStringList part = line.split(u'\t');
        if (part.value(0) == QLatin1String("R")) {
            ++check.refused;
            if (!part.value(2).contains(QLatin1String("otro usuario")))
                check.violations << QStringLiteral("rechazo sin el aviso de otro usuario: ") + line;
            continue;
        }
        if (part.value(0) != QLatin1String("A")) {
            check.violations << QStringLiteral("línea inesperada: ") + line;
            continue;
        }
        ++check.accepted;
        const QString& ref = part.value(2);
        if (part.value(1) == QLatin1String("I"))
            start.insert(ref, part.value(3));
        else if (part.value(1) == QLatin1String("D"))
            deletedFrom.insert(ref, part.value(3));
        else if (edits[ref].contains(part.value(3)))
            check.violations << QStringLiteral("dos ediciones aceptadas desde «%1» en %2").arg(part.value(3), ref);
        else
            edits[ref].insert(part.value(3), part.value(4));
    }
    for (auto row = start.cbegin(); row != start.cend(); ++row) {
        QHash<QString, QString> chain = edits.value(row.key());
        QString end = row.value();
        // From "inicial 0", the edits "inicial 0" to c1r2 and c1r2 to c3r4 end at c3r4. Taking
        // each link out ends the loop even if the links form a circle, and a link left over
        // started from a text the movement never reached.
        while (chain.contains(end))
            end = chain.take(end);
        if (!chain.isEmpty())
            check.violations << QStringLiteral("%1: ediciones aceptadas fuera de la cadena").arg(row.key());
        const bool deleted = deletedFrom.contains(row.key());
        if (deleted && deletedFrom.value(row.key()) != end)
            check.violations << QStringLiteral("%1: borrado desde «%2» y no desde «%3»").arg(row.key(), deletedFrom.value(row.key()), end);
        // Equal flags are wrong both ways: deleted but still in the table, or not deleted but
        // gone.
        if (deleted == last.contains(row.key()) || (!deleted && last.value(row.key()) != end))
            check.violations << QStringLiteral("%1: la tabla tiene «%2», el modelo «%3»")
                                    .arg(row.key(), last.value(row.key(), QStringLiteral("(nada)")), deleted ? QStringLiteral("(borrado)") : end);
    }
    for (auto row = last.cbegin(); row != last.cend(); ++row)
        if (!start.contains(row.key()))
            check.violations << QStringLiteral("%1: en la tabla sin que nadie lo insertara").arg(row.key());
    return check;
}

} // namespace reliability
