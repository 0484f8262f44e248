// zrel_clerk: the other process of the reliability tests. Reads the
// password from its first input line, never from its arguments.
//   zrel_clerk lock PATH                   holds the SQLite file locked until its input ends
//   zrel_clerk touch PATH                  opens the SQLite file, reads it and closes it
//   zrel_clerk fakepg PORT                 a false PostgreSQL server on loopback that asks for
//                                          the password in clear and prints what it got
//   zrel_clerk apply TARGET TAG EDITS NEW  posts a tagged batch and applies it in one go
//   zrel_clerk clerk TARGET ID ROUNDS SEED edits, inserts and deletes for ROUNDS rounds
// Output lines tell the test what happened (see ConcurrentClerks.h).
#include "platform/rtl/Exception.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/ConcurrentClerks.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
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

// Reads exactly n bytes, or fewer when the client goes.
QByteArray receive(int fd, qsizetype n)
{
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < n) {
        const ssize_t got = ::recv(fd, buffer, size_t(std::min<qsizetype>(n - bytes.size(), sizeof buffer)), 0);
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

quint32 bigEndian(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8
        | quint32(quint8(bytes[at + 3]));
}

// Declines TLS and GSS encryption, asks for the password in clear and
// prints in hex whatever the client sends after that.
int fakePostgres(int port)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0)
        return 1;
    say(QStringLiteral("escuchando"));
    const int client = ::accept(server, nullptr, nullptr);
    timeval wait{3, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (;;) {
        const QByteArray length = receive(client, 4);
        if (length.size() < 4)
            break;
        const QByteArray body = receive(client, qsizetype(bigEndian(length, 0)) - 4);
        if (body.size() == 4 && (bigEndian(body, 0) == 80877103 || bigEndian(body, 0) == 80877104)) {
            ::send(client, "N", 1, 0);
            continue;
        }
        const char cleartext[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        ::send(client, cleartext, sizeof cleartext, 0);
        break;
    }
    QByteArray answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, got);
    say(QStringLiteral("recibido ") + QString::fromLatin1(answer.toHex()));
    ::close(client);
    ::close(server);
    return 0;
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
        if (args.size() == 3 && args.at(1) == QLatin1String("fakepg"))
            return fakePostgres(args.at(2).toInt());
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
    std::fputs("Uso: zrel_clerk lock RUTA | touch RUTA | fakepg PUERTO | apply DESTINO ETIQUETA EDICIONES NUEVOS | clerk DESTINO ID RONDAS SEMILLA\n", stderr);
    return 2;
}
