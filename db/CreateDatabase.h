#pragma once
// Creating a database for a --server target: the schema, on PostgreSQL its
// security, the demo data, and the user with every demo company granted.

#include "db/DatabaseWriter.h"
#include "db/DemoData.h"
#include "platform/rtl/PrivateFiles.h"

#include <QString>
#include <functional>
#include <memory>

namespace db {


struct CreateOptions {
    QString target;               // a SQLite file path or a PostgreSQL URI
    qint64 movements = 2000;
    int movementCompany = 0;      // 0: spread over the demo companies
    QString user;
    QString password;
    Progress progress;
    std::function<void(const QString&)> say;   // what was done to the user's role
    rtl::FileSharing sharing;     // SQLite: the owner's only, or one group's
};

inline constexpr qint64 kMaxMovements = 1000000;

// `create`: a new SQLite file, with the sharing's permissions; PostgreSQL
// targets are always existing databases, and sharing a group is refused there.
std::unique_ptr<DatabaseWriter> openWriter(const QString& target, bool create,
                                           const rtl::FileSharing& sharing = rtl::FileSharing::ownerOnly());

// False when, on PostgreSQL, the user has no role and this connection may
// not create one: the administrator must create it and run the grants.
bool createDatabase(const CreateOptions& options);

// Adds a user with the companies granted. SQLite: a row of the users table
// with its password hash. PostgreSQL: a new login role (when the
// administrator may create roles), or an existing role left as it is, with
// the clerk's privileges and nothing more; false when there is no role and
// the administrator may not create one. `say` hears what was done.
bool grantUser(DatabaseWriter& writer, const QString& user, const QString& password, const QList<int>& companies,
               const std::function<void(const QString&)>& say = {});

} // namespace db
