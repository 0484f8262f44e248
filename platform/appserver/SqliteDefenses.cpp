// The defensive settings of a SQLite connection and the rule for mapping a
// file into memory.
#include "platform/appserver/SqliteDefenses.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver {

namespace {

// Sets one on/off option and answers whether it now holds that value.
bool configured(sqlite3* db, int option, int value)
{
    int now = -1;
    return sqlite3_db_config(db, option, value, &now) == SQLITE_OK && now == value;
}

} // namespace

bool defendConnection(sqlite3* db, Use use)
{
    const bool configuredAll = configured(db, SQLITE_DBCONFIG_DEFENSIVE, 1)
        && configured(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0)
        && configured(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0)
        && configured(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0);
    if (!configuredAll)
        return false;
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestSqliteValue);
    return sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1) == kLongestSqliteValue
        && sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1) == 0
        && (use == Use::Reads || sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr) == SQLITE_OK);
}

bool mayMapFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace appserver
