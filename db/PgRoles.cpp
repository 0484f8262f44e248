// Clerks' roles on PostgreSQL: names, what a role reaches, creation, limits.
#include "db/PgRoles.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

// Every way a role, or a role it reaches, may act beyond one clerk's
// companies. Each row: what the role reached has or is, and the reason the
// message gives. A role reached through a membership may not write the
// tables of the schema either: the clerk would write with its privileges,
// the companies granted included. The predefined roles are all refused: each of them
// administers the server, reads or writes its files or all data, sees or
// ends the others' sessions, or takes locks and connections from them.
const char* const kReachQuery = R"sql(
WITH RECURSIVE reach(oid, chain, depth) AS (
    SELECT r.oid, r.rolname::text, 0 FROM pg_roles r WHERE r.rolname = $1
  UNION ALL
    SELECT m.roleid, reach.chain || ' → ' || r.rolname, reach.depth + 1
    FROM reach JOIN pg_auth_members m ON m.member = reach.oid JOIN pg_roles r ON r.oid = m.roleid
    WHERE reach.depth < 64
),
predefined(name, reason) AS (VALUES
    ('pg_read_all_data', 'lee todos los datos'),
    ('pg_write_all_data', 'escribe en todos los datos'),
    ('pg_read_server_files', 'lee los archivos del servidor'),
    ('pg_write_server_files', 'escribe los archivos del servidor'),
    ('pg_execute_server_program', 'ejecuta programas en el servidor'),
    ('pg_signal_backend', 'cancela y termina las sesiones de los demás'),
    ('pg_checkpoint', 'ordena puntos de control al servidor'),
    ('pg_read_all_settings', 'lee toda la configuración del servidor'),
    ('pg_read_all_stats', 've las sesiones y las consultas de los demás'),
    ('pg_stat_scan_tables', 'bloquea tablas con las funciones de supervisión'),
    ('pg_monitor', 'supervisa el servidor y las sesiones de los demás'),
    ('pg_use_reserved_connections', 'usa las conexiones reservadas a la administración'),
    ('pg_create_subscription', 'crea suscripciones que conectan el servidor con otros'),
    ('pg_maintain', 'mantiene y bloquea cualquier tabla')
),
found(depth, chain, reached, reason) AS (
    SELECT reach.depth, reach.chain, r.rolname, power.reason
    FROM reach JOIN pg_roles r ON r.oid = reach.oid
    CROSS JOIN LATERAL (VALUES
        (r.rolsuper, 'es superusuario'),
        (r.rolcreaterole, 'puede crear roles (CREATEROLE)'),
        (r.rolcreatedb, 'puede crear bases de datos (CREATEDB)'),
        (r.rolreplication, 'puede copiar el servidor entero (REPLICATION)'),
        (r.rolbypassrls, 'pasa por alto la seguridad por filas (BYPASSRLS)'),
        (r.oid = (SELECT datdba FROM pg_database WHERE datname = current_database()), 'es dueño de la base de datos'),
        (r.oid = (SELECT nspowner FROM pg_namespace WHERE nspname = current_schema()), 'es dueño del esquema de las tablas'),
        (EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                 WHERE c.relowner = r.oid AND n.nspname = current_schema()), 'es dueño de tablas de la base de datos'),
        (r.rolname LIKE 'pg\_%' AND r.rolname NOT IN (SELECT name FROM predefined), 'es un rol predefinido del servidor'),
        (reach.depth > 0 AND EXISTS (SELECT 1 FROM GN_USUAR u WHERE u.USU_CODI = r.rolname),
         'es otro usuario de Zelvar, con sus propias empresas')
    ) AS power(held, reason)
    WHERE power.held
  UNION ALL
    SELECT reach.depth, reach.chain, r.rolname, predefined.reason
    FROM reach JOIN pg_roles r ON r.oid = reach.oid JOIN predefined ON predefined.name = r.rolname
  UNION ALL
    SELECT reach.depth, reach.chain, r.rolname, 'puede conceder el rol ' || g.rolname || ' a otros (ADMIN OPTION)'
    FROM reach JOIN pg_roles r ON r.oid = reach.oid
    JOIN pg_auth_members m ON m.member = reach.oid AND m.admin_option JOIN pg_roles g ON g.oid = m.roleid
  UNION ALL
    SELECT reach.depth, reach.chain, r.rolname,
           'tiene el permiso ' || granted.privilege_type || ' sobre la tabla ' || c.relname || ', que un usuario no recibe por otro rol'
    FROM reach JOIN pg_roles r ON r.oid = reach.oid
    JOIN pg_class c ON c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())
    CROSS JOIN LATERAL (
        SELECT a.privilege_type FROM aclexplode(c.relacl) a WHERE a.grantee = r.oid
      UNION ALL
        SELECT a.privilege_type FROM pg_attribute t CROSS JOIN LATERAL aclexplode(t.attacl) a
        WHERE t.attrelid = c.oid AND a.grantee = r.oid
    ) AS granted
    WHERE reach.depth > 0 AND granted.privilege_type <> 'SELECT'
  UNION ALL
    SELECT reach.depth, reach.chain, r.rolname, 'tiene como miembro a ' || o.rolname || ', que vería sus empresas'
    FROM reach JOIN pg_roles r ON r.oid = reach.oid
    JOIN pg_auth_members m ON m.roleid = reach.oid JOIN pg_roles o ON o.oid = m.member
    WHERE reach.depth = 0 AND o.rolname <> current_user AND NOT o.rolsuper
)
SELECT chain, reached, reason FROM found ORDER BY depth, chain, reason LIMIT 1
)sql";

// Asks a yes-or-no question of the server: true only when the first column of the first row is
// "t", the text PostgreSQL gives for a true boolean. A query that finds no row, such as one about
// a role that does not exist, counts as false.
bool holds(PgWriter& writer, const QString& sql, const QStringList& params)
{
    const QList<QStringList> rows = writer.run(sql, params);
    return !rows.isEmpty() && rows.first().value(0) == QLatin1String("t");
}

// Throws unless the value lies between 1 and `highest`, both included: with 1000, the values 1 and
// 1000 pass while 0 and 1001 do not. Zero and negatives are refused because PostgreSQL reads -1 as
// "no limit" for connections and temporary files, and 0 as "no timeout".
void refuseLimitOutOfRange(const char* what, int value, int highest)
{
    if (value < 1 || value > highest)
        throw rtl::Exception(QStringLiteral("El límite %1 debe estar entre 1 y %2 (se pidió %3)")
                                 .arg(QLatin1String(what)).arg(highest).arg(value));
}

} // namespace

// Judges the text of the name alone, without asking the server, so it can run before any query.
// ensureLoginRole calls it first.
void refuseReservedRole(const QString& role)
{
    // One leading character plus up to 62 more makes 63, the longest identifier a standard
    // PostgreSQL keeps. A longer name would be cut by the server, and later lookups by the full
    // name would not find the role.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    static const QStringList reserved{"postgres", "public", "none", "all", "current_user", "current_role",
                                      "session_user", "user", "system_user"};
    // PostgreSQL keeps the pg_ prefix for its own roles. Both tests ignore case, so "Public" and
    // "PG_x" are refused too, although a quoted identifier would keep its capitals.
    if (!plain.match(role).hasMatch() || role.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
        || reserved.contains(role, Qt::CaseInsensitive))
        throw rtl::Exception(QStringLiteral("El nombre «%1» no puede ser el rol de un usuario de Zelvar: está reservado "
                                            "o no es un nombre simple (letras, números y _)").arg(role));
}

// Returns the finding as a sentence for the user, or an empty string when the query finds nothing.
// The query sorts by depth, so what the role holds itself is reported before what it reaches
// through memberships. A role that does not exist also gives an empty string, so check roleExists
// first where that matters.
QString administrationReached(PgWriter& writer, const QString& role)
{
    const QList<QStringList> found = writer.run(QString::fromUtf8(kReachQuery), {role});
    if (found.isEmpty())
        return {};
    const QString& chain = found.first().at(0);
    const QString& reached = found.first().at(1);
    const QString& reason = found.first().at(2);
    // A role "caja" with CREATEDB gives "El rol caja puede crear bases de datos (CREATEDB)". If it
    // has that only as a member of "grupo", the text names "grupo" and shows the chain "caja →
    // grupo", which tells the administrator which membership to revoke.
    return reached == role
        ? QStringLiteral("El rol %1 %2").arg(role, reason)
        : QStringLiteral("El rol %1 llega por pertenencia al rol %2 (%3), que %4").arg(role, reached, chain, reason);
}

// The throwing form of administrationReached, for callers that must stop before they change the
// role.
void refuseAdministeringRole(PgWriter& writer, const QString& role)
{
    const QString reached = administrationReached(writer, role);
    if (!reached.isEmpty())
        throw rtl::Exception(reached + QStringLiteral("; no se usa como rol de un usuario de Zelvar"));
}

// The comparison is exact, capitals included, and a role without LOGIN counts as existing.
bool roleExists(PgWriter& writer, const QString& role)
{
    return !writer.run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {role}).isEmpty();
}

// Existing and Created both leave a role that can sign in; Missing means there is none and this
// connection may not create it. `password` is called only when a role is about to be created, so
// an existing role keeps the password it has.
RoleOutcome ensureLoginRole(PgWriter& writer, const QString& role, const std::function<QString()>& password,
                            const std::function<void(const QString&)>& say)
{
    refuseReservedRole(role);
    if (roleExists(writer, role)) {
        // Must come before LOGIN is given back: otherwise a role with administering powers could
        // sign in again before being refused.
        refuseAdministeringRole(writer, role);
        // dropRoleLogin leaves a role in this state, so registering the same clerk again restores
        // the access.
        if (!holds(writer, QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = $1"), {role})) {
            writer.script(QStringLiteral("ALTER ROLE %1 LOGIN").arg(writer.quotedIdentifier(role)));
            say(QStringLiteral("El rol %1 no podía iniciar sesión: se le devolvió el permiso").arg(role));
        }
        return RoleOutcome::Existing;
    }
    // CREATE ROLE needs one of these two attributes. Testing them first turns the lack of both
    // into an outcome the caller can handle, not an SQL error.
    if (!holds(writer, QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user"), {}))
        return RoleOutcome::Missing;
    // The statement carries the verifier, not the password, so a server log of statements does not
    // show the plain text. CREATE ROLE takes no $1 parameters, which is why name and verifier are
    // quoted into the text.
    const QByteArray verifier = writer.scramVerifier(role, password());
    writer.script(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                      .arg(writer.quotedIdentifier(role), writer.quotedLiteral(verifier)));
    return RoleOutcome::Created;
}

// The role must already exist, or ALTER ROLE fails. Sessions already open go on under the old
// sign-in; endRoleSessions deals with those.
void setRolePassword(PgWriter& writer, const QString& role, const QString& password)
{
    const QByteArray verifier = writer.scramVerifier(role, password);
    writer.script(QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                      .arg(writer.quotedIdentifier(role), writer.quotedLiteral(verifier)));
}

// The two SET values are defaults read at sign-in, so sessions already open keep their earlier
// ones.
void limitRole(PgWriter& writer, const QString& role, const ClerkLimits& limits)
{
    // All three checks precede the script, so one value out of range leaves every limit as it was.
    refuseLimitOutOfRange("de conexiones", limits.connections, 1000);
    // The server holds this limit as a 32-bit count of kilobytes: 2000000 MB is 2048000000 kB,
    // just under the maximum of 2147483647.
    refuseLimitOutOfRange("de archivos temporales (MB)", limits.tempFileMegabytes, 2000000);
    refuseLimitOutOfRange("de transacción inactiva (segundos)", limits.idleInTransactionSeconds, 86400);
    const QString name = writer.quotedIdentifier(role);
    // Limits of 5 connections, 512 MB and 60 seconds become CONNECTION LIMIT 5, '512MB' and '60s'.
    // The units are written out because bare numbers would be read as kilobytes and milliseconds.
    writer.script(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT %2;\n"
                                 "ALTER ROLE %1 SET temp_file_limit = '%3MB';\n"
                                 "ALTER ROLE %1 SET idle_in_transaction_session_timeout = '%4s';")
                      .arg(name)
                      .arg(limits.connections)
                      .arg(limits.tempFileMegabytes)
                      .arg(limits.idleInTransactionSeconds));
}

// Returns 0 when this connection may end the role's sessions and has asked the server to,
// otherwise the number still open, for the caller to report. Take the login away first with
// dropRoleLogin, or the clerk can connect again at once.
int endRoleSessions(PgWriter& writer, const QString& role)
{
    // Leaves out this connection's own session, which would otherwise end itself when it is signed
    // in as the same role. Both queries below share the condition, so they cover the same
    // sessions.
    const QString others = QStringLiteral("FROM pg_stat_activity WHERE usename = $1 AND pid <> pg_backend_pid()");
    // The server ends a session only for a superuser, a member of
    // pg_signal_backend or one who has the privileges of the session's role.
    const bool mayEnd = holds(writer, QStringLiteral(
        "SELECT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) "
        "OR pg_has_role(current_user, 'pg_signal_backend', 'USAGE') OR pg_has_role(current_user, $1, 'USAGE')"), {role});
    if (mayEnd)
        writer.run(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others, {role});
    // A count that comes back without a row or column reads as 0, since value() yields an empty
    // string and toInt() turns that into 0.
    return mayEnd ? 0 : writer.run(QStringLiteral("SELECT count(*) ") + others, {role}).value(0).value(0).toInt();
}

// Stops new sign-ins only: open sessions continue, and the role keeps its password, rights and
// memberships. ensureLoginRole can undo it.
void dropRoleLogin(PgWriter& writer, const QString& role)
{
    writer.script(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(writer.quotedIdentifier(role)));
}

} // namespace db
