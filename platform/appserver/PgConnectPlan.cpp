// Deciding, host by host, where a clerk's connection may go.
#include "platform/appserver/PgConnectPlan.h"

#include "platform/appserver/MachineSockets.h"
#include "platform/appserver/PgTrustFiles.h"

#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <libpq-fe.h>
#include <netdb.h>
#include <pg_config.h>
#include <pg_config_manual.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver {
namespace {

QString accountName(long long uid)
{
    const passwd* account = ::getpwuid(uid_t(uid));
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

long long accountUid(const QString& name)
{
    const passwd* account = ::getpwnam(name.toLocal8Bit().constData());
    return account ? account->pw_uid : -1;
}

// The target's options as libpq parses them, without defaults; false with
// libpq's words when it cannot be parsed.
bool parseTarget(const QString& target, QList<ConnectOption>& options, QString& error)
{
    char* message = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(target.toUtf8().constData(), &message);
    if (!parsed) {
        error = QString::fromUtf8(message ? message : "memoria insuficiente").trimmed();
        PQfreemem(message);
        return false;
    }
    for (PQconninfoOption* option = parsed; option->keyword; ++option)
        if (option->val && *option->val)
            options.append(ConnectOption{option->keyword, option->val});
    PQconninfoFree(parsed);
    return true;
}

QByteArray valueOf(const QList<ConnectOption>& options, const char* keyword)
{
    for (const ConnectOption& option : options)
        if (option.first == keyword)
            return option.second;
    return {};
}

// One host of the target, as libpq will try it, and what is decided for it.
struct HostSlot {
    QString host;       // as in the target, or libpq's default socket folder
    QString hostaddr;   // a numeric address: TCP to it, whatever host says
    QString port;
};

bool operator==(const HostSlot& a, const HostSlot& b)
{
    return a.host == b.host && a.hostaddr == b.hostaddr && a.port == b.port;
}

// libpq's pairing of the host, hostaddr and port lists; false with the
// reason when they do not pair.
bool slotsOf(const QList<ConnectOption>& options, QList<HostSlot>& hostSlots, QString& error)
{
    const auto list = [&](const char* keyword) {
        const QByteArray value = valueOf(options, keyword);
        return value.isEmpty() ? QStringList() : QString::fromUtf8(value).split(u',');
    };
    const QStringList hosts = list("host"), addresses = list("hostaddr"), ports = list("port");
    const qsizetype count = std::max<qsizetype>({addresses.size(), hosts.size(), 1});
    if ((!hosts.isEmpty() && hosts.size() != count) || (!addresses.isEmpty() && addresses.size() != count)
        || (ports.size() > 1 && ports.size() != count)) {
        error = QStringLiteral("la dirección no da tantos host, hostaddr y port como servidores nombra");
        return false;
    }
    for (qsizetype i = 0; i < count; ++i) {
        HostSlot slot{hosts.value(i).trimmed(), addresses.value(i).trimmed(),
                      ports.value(ports.size() == 1 ? 0 : i).trimmed()};
        if (slot.port.isEmpty())
            slot.port = QStringLiteral(DEF_PGPORT_STR);
        if (slot.host.isEmpty() && slot.hostaddr.isEmpty())
            slot.host = QStringLiteral(DEFAULT_PGSOCKET_DIR);
        // What follows an @ of the password that is not written %40 is read
        // as the host: it is not shown, it is the password's.
        if (slot.host.indexOf(u'@') > 0) {
            error = QStringLiteral("un nombre de servidor no lleva «@»; si la contraseña lo lleva, escríbalo %40");
            return false;
        }
        hostSlots << slot;
    }
    return true;
}

bool isSocketFolder(const HostSlot& slot)
{
    return slot.hostaddr.isEmpty() && (slot.host.startsWith(u'/') || slot.host.startsWith(u'@'));
}

QString socketPath(const HostSlot& slot)
{
    return QStringLiteral("%1/.s.PGSQL.%2").arg(slot.host, slot.port);
}

// What the checks of one target gather: the hosts kept, the one user every
// socket's server must run as, and why the others were left out.
struct Decision {
    QList<HostSlot> kept;
    QString peer;
    QStringList reasons;
    bool onlyAbsent = true;   // every host left out had nothing listening on it

    void leaveOut(const QString& reason, bool absent = false)
    {
        reasons << reason;
        onlyAbsent = onlyAbsent && absent;
    }
};

void checkSocket(const HostSlot& slot, const QString& givenPeer, Decision& decision)
{
    const QString place = socketPath(slot);
    QString peer = givenPeer;
    if (peer.isEmpty() && slot.host.startsWith(u'@')) {
        decision.leaveOut(QStringLiteral("%1: un socket abstracto no muestra su dueño (indique requirepeer)").arg(place));
        return;
    }
    if (peer.isEmpty()) {
        // What the name leads to, as connecting follows links: requirepeer
        // holds the server to that socket's owner whatever the link becomes.
        struct stat status{};
        if (::stat(place.toLocal8Bit().constData(), &status) != 0) {
            decision.leaveOut(QStringLiteral("%1: no hay ningún servidor escuchando").arg(place), true);
            return;
        }
        if (!S_ISSOCK(status.st_mode)) {
            decision.leaveOut(QStringLiteral("%1: no es un socket").arg(place));
            return;
        }
        if (!isAdministratorsOrClerks(status.st_uid)) {
            decision.leaveOut(QStringLiteral("%1: el socket es de otro usuario (uid %2)").arg(place).arg(status.st_uid));
            return;
        }
        peer = accountName(status.st_uid);
        if (peer.isEmpty()) {
            decision.leaveOut(QStringLiteral("%1: el dueño del socket (uid %2) no tiene nombre").arg(place).arg(status.st_uid));
            return;
        }
    }
    if (!decision.peer.isEmpty() && decision.peer != peer) {
        decision.leaveOut(QStringLiteral("%1: lo atiende %2, no %3 como los demás").arg(place, peer, decision.peer));
        return;
    }
    decision.peer = peer;
    decision.kept << slot;
}

// Each address the slot's host or hostaddr stands for, in libpq's order,
// kept pinned when the administrator's own server listens on it.
void checkTcp(const HostSlot& slot, const QList<TcpSocket>& sockets, Decision& decision)
{
    const bool numeric = !slot.hostaddr.isEmpty();
    const QString name = numeric ? slot.hostaddr : slot.host;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = numeric ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name.toUtf8().constData(), slot.port.toUtf8().constData(), &hints, &found);
    if (error != 0) {
        decision.leaveOut(QStringLiteral("%1: %2").arg(placeOf(name, slot.port), QString::fromLocal8Bit(::gai_strerror(error))), true);
        return;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        SocketEnd end;
        if (!socketEndOf(entry->ai_addr, end))
            continue;
        const QString place = placeOf(end.text, slot.port);
        if (isUnspecifiedAddress(end.address)) {
            decision.leaveOut(QStringLiteral("%1: no nombra ningún servidor; escriba 127.0.0.1 o ::1").arg(place));
            continue;
        }
        if (!isLoopback(end.address)) {
            decision.leaveOut(QStringLiteral("%1: no es de este equipo y no se verificó su certificado").arg(place));
            continue;
        }
        const QList<TcpSocket> accepting = acceptingListeners(sockets, end.address, end.port);
        if (accepting.isEmpty()) {
            decision.leaveOut(QStringLiteral("%1: no hay ningún servidor escuchando").arg(place), true);
            continue;
        }
        const auto foreign = std::find_if(accepting.cbegin(), accepting.cend(),
                                          [](const TcpSocket& l) { return !isAdministratorsOrClerks(l.uid); });
        if (foreign != accepting.cend()) {
            decision.leaveOut(foreignServer(place, foreign->uid));
            continue;
        }
        const HostSlot pinned{slot.host.isEmpty() ? end.text : slot.host, end.text, slot.port};
        if (!decision.kept.contains(pinned))
            decision.kept << pinned;
    }
    ::freeaddrinfo(found);
}

// sslmode=verify-full, or verify-ca against a certificate the target names.
bool provesItself(const QList<ConnectOption>& options)
{
    const QByteArray mode = valueOf(options, "sslmode");
    const QByteArray root = valueOf(options, "sslrootcert");
    return mode == "verify-full" || (mode == "verify-ca" && !root.isEmpty() && root != "system");
}

QString invalidTarget(const QString& target, const QString& why)
{
    return QStringLiteral("La dirección del servidor no es válida (%1); no se envió nada").arg(withoutTargetPassword(why, target));
}

QByteArray joined(const QList<HostSlot>& hostSlots, QString HostSlot::*part)
{
    QStringList parts;
    for (const HostSlot& slot : hostSlots)
        parts << slot.*part;
    return parts.join(u',').toUtf8();
}

} // namespace

PgConnectPlan planPgConnection(const QString& target)
{
    PgConnectPlan plan;
    QList<ConnectOption> options;
    QString error;
    if (!parseTarget(target, options, error)) {
        // libpq's words quote the part it stumbled on, or the whole text:
        // with a password in it, they may show the password or a piece of it.
        plan.refusal = invalidTarget(target, mayHoldPassword(target)
                                                 ? QStringLiteral("no se dice dónde, pues podría mostrar la contraseña que lleva")
                                                 : error);
        return plan;
    }
    if (!valueOf(options, "service").isEmpty()) {
        plan.refusal = QStringLiteral("La dirección %1 nombra un servicio (service=): el programa no lee los archivos "
                                      "de servicio de PostgreSQL; escriba host, port y dbname en la dirección. "
                                      "No se envió nada").arg(maskedTarget(target));
        return plan;
    }
    if (qEnvironmentVariableIntValue("ZELVAR_PG_TRUST_SERVER") == 1) {
        plan.options = options;
        return plan;
    }
    QList<HostSlot> hostSlots;
    if (!slotsOf(options, hostSlots, error)) {
        plan.refusal = invalidTarget(target, error);
        return plan;
    }
    Decision decision;
    bool proven = provesItself(options);
    const PgTrustFiles trust = proven ? trustFilesOf(valueOf(options, "sslrootcert"), valueOf(options, "sslcrl"),
                                                     valueOf(options, "sslcrldir"))
                                      : PgTrustFiles{};
    if (!trust.refusal.isEmpty()) {
        proven = false;
        decision.leaveOut(trust.refusal);
    } else if (proven && trust.publicStore && valueOf(options, "sslmode") == "verify-ca") {
        proven = false;
        decision.leaveOut(QStringLiteral("sslmode=verify-ca con %1, de las autoridades públicas, no dice qué servidor es: "
                                         "pasa cualquiera con un certificado público")
                              .arg(QString::fromLocal8Bit(trust.pinned.constFirst().second)));
    }
    plan.checkPeers = !proven;
    const QString givenPeer = QString::fromUtf8(valueOf(options, "requirepeer"));
    const bool peerAcceptable = givenPeer.isEmpty() || isAdministratorsOrClerks(accountUid(givenPeer));
    if (!peerAcceptable)
        decision.leaveOut(QStringLiteral("requirepeer=%1 no es una cuenta del sistema ni la suya").arg(givenPeer));
    const QList<TcpSocket> sockets = machineSockets();
    for (const HostSlot& slot : std::as_const(hostSlots)) {
        if (isSocketFolder(slot)) {
            if (peerAcceptable)
                checkSocket(slot, givenPeer, decision);
        } else if (proven) {
            decision.kept << slot;
        } else {
            checkTcp(slot, sockets, decision);
        }
    }
    if (decision.kept.isEmpty()) {
        const QString why = decision.reasons.join(QStringLiteral("; "));
        plan.refusal = decision.onlyAbsent
            ? QStringLiteral("No se puede conectar con la base de datos %1; no se envió nada. %2.").arg(maskedTarget(target), why)
            : notProvenRefusal(target, why);
        return plan;
    }
    // A proven target's trust files are given as they were checked.
    const bool pinsTrust = proven && !trust.pinned.isEmpty();
    const auto replaced = [&](const QByteArray& keyword) {
        return keyword == "host" || keyword == "hostaddr" || keyword == "port" || keyword == "requirepeer"
            || (pinsTrust && (keyword == "sslrootcert" || keyword == "sslcrl" || keyword == "sslcrldir"));
    };
    for (const ConnectOption& option : std::as_const(options))
        if (!replaced(option.first))
            plan.options << option;
    if (pinsTrust)
        plan.options << trust.pinned;
    plan.options << ConnectOption{"host", joined(decision.kept, &HostSlot::host)};
    if (std::any_of(decision.kept.cbegin(), decision.kept.cend(), [](const HostSlot& slot) { return !slot.hostaddr.isEmpty(); }))
        plan.options << ConnectOption{"hostaddr", joined(decision.kept, &HostSlot::hostaddr)};
    plan.options << ConnectOption{"port", joined(decision.kept, &HostSlot::port)};
    if (!decision.peer.isEmpty())
        plan.options << ConnectOption{"requirepeer", decision.peer.toUtf8()};
    return plan;
}

QString notProvenRefusal(const QString& target, const QString& why)
{
    return QStringLiteral("No se envió nada al servidor %1, ni la contraseña ni prueba alguna de ella: "
                          "no demostró su identidad (TLS con certificado verificado, sslmode=verify-full) "
                          "ni es un servidor de este equipo bajo una cuenta del sistema o la suya. %2.")
        .arg(maskedTarget(target), why);
}

bool isAdministratorsOrClerks(long long uid)
{
    constexpr long long kFirstOrdinaryUid = 1000;
    return uid >= 0 && (uid < kFirstOrdinaryUid || uid == ::geteuid());
}

QString placeOf(const QString& address, const QString& port)
{
    return address.contains(u':') ? QStringLiteral("[%1]:%2").arg(address, port) : QStringLiteral("%1:%2").arg(address, port);
}

QString foreignServer(const QString& place, long long uid)
{
    return uid < 0 ? QStringLiteral("%1: no se halló quién lo atiende").arg(place)
                   : QStringLiteral("%1: lo atiende otro usuario del equipo (uid %2)").arg(place).arg(uid);
}

} // namespace appserver
