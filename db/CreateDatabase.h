#pragma once
// Creating a database for a --server target: the schema, on PostgreSQL its
// security, the demo data, and the user with every demo company granted.

#include "db/ClerkAccounts.h"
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
    ClerkLimits limits;           // of the user's role on PostgreSQL
    std::function<void(const QString&)> say;   // what was done to the user's role
    rtl::FileSharing sharing;     // SQLite: the owner's only, or one group's
};

inline constexpr qint64 kMaxMovements = 1000000;

// `create`: a new SQLite file, with the sharing's permissions; PostgreSQL
// targets are always existing databases, and sharing a group is refused there.
// `upgrading` opens a SQLite file made before the history too.
std::unique_ptr<DatabaseWriter> openWriter(const QString& target, bool create,
                                           const rtl::FileSharing& sharing = rtl::FileSharing::ownerOnly(),
                                           bool upgrading = false);

// The triggers of the history, and on PostgreSQL of the record rules.
void writeHistoryTriggers(DatabaseWriter& writer);

// False when, on PostgreSQL, the user has no role and this connection may
// not create one: the administrator must create it and run the grants.
bool createDatabase(const CreateOptions& options);

} // namespace db
