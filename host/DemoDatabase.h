#pragma once
// Without --server the host works on the user's demo database
// (appserver::demoDatabasePath), which zelvar-db, beside the host, makes the
// first time (its folder the user's only); without --user it signs in as the
// demo user. It says so on standard error, and the login says how to sign in
// there. A demo folder that is another user's, or that others may write, is
// refused before anything is opened.

struct HostOptions;

void useDemoDatabaseWithoutServer(HostOptions& options);
