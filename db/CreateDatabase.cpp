// The steps of creating a database.
#include "db/CreateDatabase.h"

#include "db/PgSecurity.h"
#include "db/PgWriter.h"
#include "db/SqliteWriter.h"
#include "platform/appserver/PasswordHash.h"
#include "platform/appserver/SchemaText.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/rtl/Exception.h"

namespace db {

std::unique_ptr<DatabaseWriter> openWriter(const QString& target, bool create)
{
    if (appserver::isPostgresTarget(target))
        return std::make_unique<PgWriter>(target);
    return std::make_unique<SqliteWriter>(target, create);
}

bool grantUser(DatabaseWriter& writer, const QString& user, const QString& password, const QList<int>& companies,
               const std::function<void(const QString&)>& say)
{
    bool roleReady = true;
    writer.begin();
    if (auto* pg = dynamic_cast<PgWriter*>(&writer)) {
        const PgWriter::RoleOutcome role = pg->ensureLoginRole(user, password);
        roleReady = role != PgWriter::RoleOutcome::Missing;
        if (roleReady)
            writer.script(pgClerkGrants(pg->quotedIdentifier(user), pg->quotedLiteral(user.toUtf8())));
        if (say && role == PgWriter::RoleOutcome::Created)
            say(QStringLiteral("Rol %1 creado con permiso de inicio de sesión y los permisos del módulo").arg(user));
        if (say && role == PgWriter::RoleOutcome::Existing)
            say(QStringLiteral("El rol %1 ya existía: se conservaron su contraseña y sus atributos; "
                               "se le concedieron solo los permisos del módulo").arg(user));
        writer.startRows(QStringLiteral("GN_USUAR"), {"USU_CODI", "USU_NOMB", "USU_TIPO"});
        writer.row({user, user, "U"});
    } else {
        writer.startRows(QStringLiteral("GN_USUAR"), {"USU_CODI", "USU_NOMB", "USU_TIPO", "USU_CLAV"});
        writer.row({user, user, "U", QString::fromLatin1(appserver::hashPassword(password))});
    }
    writer.endRows();
    writer.startRows(QStringLiteral("GN_USEMP"), {"USU_CODI", "COD_EMPR"});
    for (int company : companies)
        writer.row({user, company});
    writer.endRows();
    writer.commit();
    return roleReady;
}

bool createDatabase(const CreateOptions& options)
{
    if (options.movements < 0 || options.movements > kMaxMovements)
        throw rtl::Exception(QStringLiteral("El número de movimientos debe estar entre 0 y %1").arg(kMaxMovements));
    if (options.user.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el usuario"));
    const std::unique_ptr<DatabaseWriter> writer = openWriter(options.target, true);
    writer->begin();
    writer->script(appserver::schemaText());
    if (writer->isPostgres())
        writer->script(pgSecurityScript());
    writeDemoCatalogs(*writer);
    writeDemoMovements(*writer, options.movements, options.progress, options.movementCompany);
    writer->commit();
    // The planner's statistics: a company holding most of the movements is
    // read by a table scan, not through an index.
    writer->script(QStringLiteral("ANALYZE"));
    return grantUser(*writer, options.user.trimmed(), options.password, kDemoCompanies, options.say);
}

} // namespace db
