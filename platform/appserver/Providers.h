#pragma once
// The providers the server answers to, by name. Each has the statement it
// runs when the client sends none, which is also the one source of the
// statement the module's client datasets declare; a provider with a table
// also resolves changes to that table, finding rows by the table's hidden
// key column. Every statement, the provider's or the client's, passes the
// backend's read-only guard.

#include <QString>
#include <QStringList>

namespace appserver {

struct Provider {
    QString name;
    QStringList lines;     // the statement one clause per line, blanks kept; empty for
                           // providers that run only the client's text
    QString statement;     // the lines joined by line breaks
    QString table;         // empty for read-only providers
    QString keyColumn;     // the hidden row key of `table`
    QString ownerColumn;   // the user a row belongs to or was written by: always the signed-in user
    bool ownRowsOnly = false;   // changes may touch only rows already owned by the signed-in user
    QStringList stamped;   // columns the database may write itself: sent back after each apply
};

// Raises naming the provider when there is none of that name.
const Provider& providerNamed(const QString& name);

// The parameter that names the company a company dataset opens; the server
// refuses companies the user is not granted.
inline constexpr const char* kCompanyParam = "PSM_COD_EMPR";

// The company column of a resolved table.
inline constexpr const char* kCompanyColumn = "COD_EMPR";

// Filled by the server with the signed-in user, never by the client.
inline constexpr const char* kSessionUserParam = "ZS_USUARIO";

} // namespace appserver
