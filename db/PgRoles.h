#pragma once
// The PostgreSQL roles of clerks, as the administrator makes and unmakes
// them: which names may be a clerk's, which roles may never be one because
// they reach the server's administration or its files or all data, and the
// limits that keep one clerk from taking the server away from the others.

#include "db/PgWriter.h"

#include <QString>
#include <functional>

namespace db {

// What one clerk's sessions may take of the server.
struct ClerkLimits {
    int connections = 10;                  // sessions at once
    int tempFileMegabytes = 1024;          // temporary files of one session
    int idleInTransactionSeconds = 60;     // a transaction left open ends the session
};

// Refuses names that are PostgreSQL's own, words that stand for a role in
// its grammar and names that are not plain identifiers.
void refuseReservedRole(const QString& role);

// Refuses a role that is, or reaches through any chain of memberships, a
// role that administers the server, reads or writes its files or all data,
// hands roles out, writes the tables of this schema through a membership,
// owns this database's objects, or that other roles reach
// (they would see its companies). The message names the role reached and
// the chain that leads there.
void refuseAdministeringRole(PgWriter& writer, const QString& role);
// The same finding as a sentence, empty when the role reaches none of that.
QString administrationReached(PgWriter& writer, const QString& role);

enum class RoleOutcome { Created, Existing, Missing };

// Makes `role` a new login role when this connection may create roles; the
// password is asked for only then. An existing role keeps its password and
// attributes, and gets back its login when it had lost it (`say` hears so).
// Missing: there is no role and this connection may not create one.
RoleOutcome ensureLoginRole(PgWriter& writer, const QString& role, const std::function<QString()>& password,
                            const std::function<void(const QString&)>& say);

void setRolePassword(PgWriter& writer, const QString& role, const QString& password);
void limitRole(PgWriter& writer, const QString& role, const ClerkLimits& limits);

// The role keeps existing (its name is in audit stamps and may own things
// elsewhere) but can no longer sign in anywhere on the server.
void dropRoleLogin(PgWriter& writer, const QString& role);

// Ends the role's open sessions, and with them the locks they hold; the
// number left open because this connection may not end them.
int endRoleSessions(PgWriter& writer, const QString& role);

bool roleExists(PgWriter& writer, const QString& role);

} // namespace db
