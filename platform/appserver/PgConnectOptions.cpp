// Session settings and masked addresses of a clerk's PostgreSQL connection.
#include "platform/appserver/PgConnectOptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <libpq-fe.h>

namespace appserver {
namespace {

int secondsFrom(const char* variable, int fallback)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(variable, &ok);
    return ok && seconds > 0 ? seconds : fallback;
}

// The target's options as libpq parses them.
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

} // namespace

int lockTimeoutSeconds() { return secondsFrom("ZELVAR_PG_LOCK_TIMEOUT", 10); }
int statementTimeoutSeconds() { return secondsFrom("ZELVAR_PG_STATEMENT_TIMEOUT", 300); }

QList<ConnectOption> pgSessionOptions()
{
    const QByteArray settings = QStringLiteral(
        "-c datestyle=ISO,YMD -c standard_conforming_strings=on -c lock_timeout=%1s -c statement_timeout=%2s")
                                    .arg(lockTimeoutSeconds()).arg(statementTimeoutSeconds()).toLatin1();
    return {{"client_encoding", "UTF8"}, {"options", settings}, {"passfile", "/proc/self/no-password-file"}};
}

QString withoutTargetPassword(const QString& text, const QString& target)
{
    const QHash<QByteArray, QByteArray> options = parsedTarget(target);
    QString masked = text;
    // The clerk's password, and the one of his TLS key.
    for (const char* keyword : {"password", "sslpassword"}) {
        const QByteArray password = options.value(keyword);
        if (password.isEmpty())
            continue;
        for (const QByteArray& form : {password, QUrl::toPercentEncoding(QString::fromUtf8(password))})
            masked.replace(QString::fromUtf8(form), QStringLiteral("***"));
    }
    return masked;
}

bool mayHoldPassword(const QString& target)
{
    // password=, ?password= or the password of a URI's user (user:password@).
    static const QRegularExpression marks(QStringLiteral("password|^\\s*postgres(?:ql)?://[^/]*:[^/]*@"),
                                          QRegularExpression::CaseInsensitiveOption);
    return marks.match(target).hasMatch();
}

QString maskedTarget(const QString& target)
{
    // postgresql://user:secret@host/db (up to the last @, where the secret
    // holds one unencoded), ...?password=secret, password=secret, and the
    // same for sslpassword.
    static const QRegularExpression forms(QStringLiteral(
        "(^\\s*postgres(?:ql)?://[^:@/]*:)([^/]*)(?=@)"
        "|([?&](?:ssl)?password=)([^&]*)"
        "|((?:^|\\s)(?:ssl)?password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\S+)"),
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
