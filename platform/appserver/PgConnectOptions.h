#pragma once
// What a clerk's PostgreSQL connection adds to the target it was given:
// the session settings the statements rely on (dates, quoting, timeouts)
// and no password file; and how a target is shown with its password masked.
// Where the connection may go at all is PgConnectPlan.h's.

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace appserver {

using ConnectOption = std::pair<QByteArray, QByteArray>;

// Seconds, from ZELVAR_PG_LOCK_TIMEOUT and ZELVAR_PG_STATEMENT_TIMEOUT.
int lockTimeoutSeconds();
int statementTimeoutSeconds();

// The options for libpq after the target's own, in order.
QList<ConnectOption> pgSessionOptions();

// The target as shown to a person: any password in it as ***.
QString maskedTarget(const QString& target);

// Whether the target's text may hold a password, even where libpq cannot
// parse it.
bool mayHoldPassword(const QString& target);

// text with the target's password, if any, replaced by ***.
QString withoutTargetPassword(const QString& text, const QString& target);

} // namespace appserver
