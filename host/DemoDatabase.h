#pragma once
// Without --server the host works on the user's demo database
// (appserver::demoDatabasePath), which zelvar-db, beside the host, makes the
// first time; without --user it signs in as the demo user. It says so on
// standard error, and the login says how to sign in there.

struct HostOptions;

void useDemoDatabaseWithoutServer(HostOptions& options);
