#pragma once
// A clerk's session as the screen holds it, for the fault, kill and
// concurrency tests: a connection signed in with the start arguments and the
// movement dataset of one company, plus the tagged batch of changes those
// tests post (edits of existing movements and new ones) and how many of
// them the database holds.

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"

#include <memory>

namespace reliability {

struct ClerkSession {
    // busyTimeoutMs: how long SQLite waits for another writer.
    ClerkSession(const QString& target, const QString& password, int busyTimeoutMs = 5000);

    std::unique_ptr<SClientDataSet> movements(const QString& where = QStringLiteral("WHERE COD_EMPR = 3"));

    SDCOMConnection connection;
};

// Posts `edits` changes of MOV_DESC to the tag and `inserts` new movements
// whose MOV_REFE is "tag-n", without applying them.
void postBatch(SClientDataSet& movements, const QString& tag, int edits, int inserts);

struct BatchInDatabase {
    int edits = 0;     // movements whose MOV_DESC is the tag
    int inserts = 0;   // movements whose MOV_REFE starts with "tag-"
    bool operator==(const BatchInDatabase&) const = default;
};
BatchInDatabase batchInDatabase(ClerkSession& session, const QString& tag);

} // namespace reliability
