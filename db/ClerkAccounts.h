#pragma once
// The clerks of a database, as the administrator adds, changes and removes
// them, on either backend. A clerk is a row of the users table with the
// companies granted in GN_USEMP; on SQLite the row holds the salted hash of
// the password, on PostgreSQL the clerk is a login role with the module's
// privileges and limits, and row-level security follows GN_USEMP.

#include "db/DatabaseWriter.h"
#include "db/PgRoles.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {

using Say = std::function<void(const QString&)>;

struct ClerkRequest {
    QString user;
    // The companies the clerk has afterwards, exactly; none: those he has.
    std::optional<QList<int>> companies;
    // Asked for only when a password is to be set: a new clerk, or newPassword.
    std::function<QString()> password;
    bool newPassword = false;
    ClerkLimits limits;    // PostgreSQL only
    // A new database may list a clerk whose role the administrator makes
    // afterwards; otherwise a role that is missing and cannot be made is
    // refused.
    bool roleMayFollow = false;
};

// Adds the clerk, or changes an existing clerk's companies (and password
// when asked), in one transaction: all of it or nothing. Unknown companies
// are refused. On PostgreSQL an existing role keeps its password unless
// asked and is refused when it reaches administration; the role is given
// the clerk's limits. When, on PostgreSQL, there is no role and this
// connection may not create one, the clerk is refused, or with roleMayFollow
// the rows are written and the result is false: the role must be made by
// hand and the clerk added again. `say` hears what was done.
bool addClerk(DatabaseWriter& writer, const ClerkRequest& request, const Say& say = {});

// Takes the clerk's companies, preferences and user row away and, on
// PostgreSQL, the role's privileges on the module's tables and its login
// (unless the role administers the server: then it keeps its login, and
// `say` hears why). Audit stamps that name the clerk stay as they are.
void removeClerk(DatabaseWriter& writer, const QString& user, const Say& say = {});

// Refuses a user name the users table cannot hold (empty, padded, longer
// than eight characters) and, on PostgreSQL, one no clerk's role may take.
void refuseUserName(bool postgres, const QString& user);

// addClerk with a known password and companies and the default limits, the
// role allowed to follow.
bool grantUser(DatabaseWriter& writer, const QString& user, const QString& password, const QList<int>& companies,
               const Say& say = {});

// "3,5,7" as company codes; refuses anything but codes separated by commas.
QList<int> parseCompanyList(const QString& text);

// Empty, or the codes with commas and "y": "3, 5 y 7".
QString companyListText(const QList<int>& companies);

} // namespace db
