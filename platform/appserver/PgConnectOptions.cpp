#include "platform/appserver/PgConnectOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace appserver {
namespace {

constexpr uint kFirstOrdinaryUid = 1000;

int secondsFrom(const char* variable, int fallback)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(variable, &ok);
    return ok && seconds > 0 ? seconds : fallback;
}

// The target's options as libpq parses them, the defaults included.
QHash<QByteArray, QByteArray> parsedTarget(const QString& target)
{
    QHash<QByteArray, QByteArray> values;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(target.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return values;
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (option->val)
            values.insert(option->keyword, option->val);
    PQconninfoFree(options);
    return values;
}

// The owner of the socket listening on a loopback port, from the kernel's
// tables; -1 when none is found.
long long loopbackListenerOwner(int port)
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local remote state ... uid: state 0A is LISTEN.
            if (fields.size() < 8 || fields.at(3) != "0A")
                continue;
            const QList<QByteArray> local = fields.at(1).split(':');
            if (local.size() == 2 && local.at(1).toInt(nullptr, 16) == port)
                return fields.at(7).toLongLong();
        }
    }
    return -1;
}

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    return ::inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

QList<ServerPlace> placesOf(const QHash<QByteArray, QByteArray>& target)
{
    const QStringList hosts = QString::fromUtf8(target.value("hostaddr", target.value("host"))).split(u',');
    const QStringList ports = QString::fromUtf8(target.value("port")).split(u',');
    QList<ServerPlace> places;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        ServerPlace place{hosts.at(i).trimmed()};
        const QString port = ports.value(ports.size() == 1 ? 0 : i).trimmed();
        if (!port.isEmpty())
            place.port = port.toInt();
        places << place;
    }
    return places;
}

} // namespace

int lockTimeoutSeconds() { return secondsFrom("ZELVAR_PG_LOCK_TIMEOUT", 10); }
int statementTimeoutSeconds() { return secondsFrom("ZELVAR_PG_STATEMENT_TIMEOUT", 300); }

bool isAdministratorsOwn(const ServerPlace& place)
{
    if (place.host.isEmpty() || place.host.startsWith(u'/') || place.host.startsWith(u'@'))
        return true;
    if (!isLoopback(place.host))
        return false;
    const long long owner = loopbackListenerOwner(place.port);
    return owner >= 0 && (owner < kFirstOrdinaryUid || owner == ::geteuid());
}

QList<ConnectOption> pgConnectOptions(const QString& target)
{
    const QByteArray settings = QStringLiteral(
        "-c datestyle=ISO,YMD -c standard_conforming_strings=on -c lock_timeout=%1s -c statement_timeout=%2s")
                                    .arg(lockTimeoutSeconds()).arg(statementTimeoutSeconds()).toLatin1();
    QList<ConnectOption> options{{"client_encoding", "UTF8"}, {"options", settings}, {"connect_timeout", "10"},
                                 {"passfile", "/proc/self/no-password-file"}};
    const QHash<QByteArray, QByteArray> parsed = parsedTarget(target);
    const bool verified = parsed.value("sslmode") == "verify-full";
    const bool trusted = qEnvironmentVariableIntValue("ZELVAR_PG_TRUST_SERVER") == 1;
    const QList<ServerPlace> places = placesOf(parsed);
    const bool local = std::all_of(places.cbegin(), places.cend(), isAdministratorsOwn);
    if (!verified && !trusted && !local)
        options.append(ConnectOption{"channel_binding", "require"});
    return options;
}

QString withoutTargetPassword(const QString& text, const QString& target)
{
    const QString password = QString::fromUtf8(parsedTarget(target).value("password"));
    if (password.isEmpty())
        return text;
    QString masked = text;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
    for (const QString& form : {password, encoded})
        masked.replace(form, QStringLiteral("***"));
    return masked;
}

QString maskedTarget(const QString& target)
{
    // postgresql://user:secret@host/db, ...?password=secret, password=secret
    static const QRegularExpression forms(QStringLiteral(
        "(^\\s*postgres(?:ql)?://[^:@/]*:)([^@/]*)(?=@)"
        "|([?&]password=)([^&]*)"
        "|((?:^|\\s)password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\S+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype last = 0;
    for (auto match = forms.globalMatch(target); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        for (int group : {2, 4, 6}) {
            if (found.capturedStart(group) < 0)
                continue;
            masked += target.mid(last, found.capturedStart(group) - last) + QStringLiteral("***");
            last = found.capturedEnd(group);
        }
    }
    return withoutTargetPassword(masked + target.mid(last), target);
}

} // namespace appserver
