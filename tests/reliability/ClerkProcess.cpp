// zrel_clerk: the other process of the reliability tests. Reads the
// password from its first input line, never from its arguments.
//   zrel_clerk lock PATH                   holds the SQLite file locked until its input ends
//   zrel_clerk touch PATH                  opens the SQLite file, reads it and closes it
//   zrel_clerk apply TARGET TAG EDITS NEW  posts a tagged batch and applies it in one go
//   zrel_clerk clerk TARGET ID ROUNDS SEED edits, inserts and deletes for ROUNDS rounds
// Output lines tell the test what happened (see ConcurrentClerks.h).
#include "platform/rtl/Exception.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/ConcurrentClerks.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString inputLine()
{
    static QTextStream in(stdin);
    return in.readLine();
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int holdLock(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    say(QStringLiteral("bloqueado"));
    inputLine();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

int touch(const QString& path)
{
    sqlite3* db = nullptr;
    const bool read = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, "SELECT count(*) FROM NM_DMOVS", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    say(read ? QStringLiteral("leido") : QStringLiteral("error"));
    return read ? 0 : 1;
}

int applyBatch(const QStringList& args, const QString& password)
{
    reliability::ClerkSession session(args.at(2), password);
    const auto movements = session.movements();
    reliability::postBatch(*movements, args.at(3), args.at(4).toInt(), args.at(5).toInt());
    say(QStringLiteral("aplicando"));
    movements->ApplyUpdates(0);
    say(QStringLiteral("aplicado"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args.at(1) == QLatin1String("lock"))
            return holdLock(args.at(2));
        if (args.size() == 3 && args.at(1) == QLatin1String("touch"))
            return touch(args.at(2));
        const QString password = inputLine();
        if (args.size() == 6 && args.at(1) == QLatin1String("apply"))
            return applyBatch(args, password);
        if (args.size() == 6 && args.at(1) == QLatin1String("clerk"))
            return reliability::runClerk(args.at(2), password, args.at(3).toInt(), args.at(4).toInt(),
                                         args.at(5).toUInt(), say, [] {
                                             say(QStringLiteral("listo"));
                                             inputLine();
                                         });
    } catch (const rtl::Exception& error) {
        say(QStringLiteral("error ") + error.message());
        return 1;
    }
    std::fputs("Uso: zrel_clerk lock RUTA | touch RUTA | apply DESTINO ETIQUETA EDICIONES NUEVOS | clerk DESTINO ID RONDAS SEMILLA\n", stderr);
    return 2;
}
