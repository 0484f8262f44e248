#pragma once
// Opening the in-process application server from the start arguments. The
// "server" argument picks the backend: a postgresql:// (or postgres://) URI
// or a libpq key=value string opens PostgreSQL; a file path opens SQLite;
// an empty one the demo database. The user and password are checked on
// opening; a refused login raises one message whatever the reason.

#include "platform/dataset/ServerInterface.h"

#include <memory>

namespace appserver {

struct ConnectParams {
    QString protocol;
    QString alias;
    QString server;
    QString user;
    QString password;
    dataset::ServerIdentity identity;
    int busyTimeoutMs = 5000;   // how long SQLite waits for another writer
};

bool isPostgresTarget(const QString& server);

// ZELVAR_DEMO_DB when set, else the user's own demo database,
// ~/.local/share/zelvar/demo.sqlite (never a path under the working folder,
// nor the root folder's when HOME is unset). Raises rtl::Exception when the
// user has no home folder.
QString demoDatabasePath();

// Marks the SQLite file the server argument names, and its side files, as
// files no output of this process may overwrite; nothing for PostgreSQL.
void protectDatabaseFiles(const QString& server);

std::unique_ptr<dataset::ServerInterface> openAppServer(const ConnectParams& params);

} // namespace appserver
