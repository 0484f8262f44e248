// Adding, changing and removing clerks.
#include "db/ClerkAccounts.h"

#include "db/PgSecurity.h"
#include "platform/appserver/PasswordHash.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace db {

namespace {

// USU_CODI and the audit stamps hold eight characters.
constexpr int kLongestUserName = 8;

// A character no one sees or can type at the login: control and format
// characters, line and paragraph separators.
bool isUnseen(QChar c)
{
    // The format category takes in zero-width characters such as U+200B, which trimmed() does not
    // remove. With one of them inside, two names would look the same on screen and still be
    // different keys.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

} // namespace

// Each check raises on its own, so the message names the first rule broken. Callers run this
// before opening a transaction, so a refused name has touched no table.
void refuseUserName(bool postgres, const QString& user)
{
    // A padded name is refused and not trimmed here, because the callers go on using the string
    // they passed in.
    if (user.trimmed().isEmpty() || user != user.trimmed())
        throw rtl::Exception(QStringLiteral("El nombre de usuario «%1» está vacío o lleva espacios al principio o al final")
                                 .arg(user));
    if (std::any_of(user.cbegin(), user.cend(), isUnseen))
        throw rtl::Exception(QStringLiteral("El nombre de usuario «%1» lleva caracteres de control o invisibles").arg(user));
    if (user.size() > kLongestUserName)
        throw rtl::Exception(QStringLiteral("El nombre de usuario «%1» tiene más de %2 caracteres").arg(user).arg(kLongestUserName));
    // Only on PostgreSQL does the name also become a role, so only there can it clash with a
    // reserved one.
    if (postgres)
        refuseReservedRole(user);
}

namespace {

// The bound value is compared as it stands, so the name must match the stored code exactly.
bool isUser(DatabaseWriter& writer, const QString& user)
{
    return !writer.run(QStringLiteral("SELECT 1 FROM GN_USUAR WHERE USU_CODI = $1"), {user}).isEmpty();
}

// The fixed order lets sayCompanies tell an unchanged set from a changed one by comparing two
// lists.
QList<int> companiesOf(DatabaseWriter& writer, const QString& user)
{
    QList<int> companies;
    for (const QStringList& row : writer.run(QStringLiteral("SELECT COD_EMPR FROM GN_USEMP WHERE USU_CODI = $1 ORDER BY 1"), {user}))
        companies << row.at(0).toInt();
    return companies;
}

// Collects every unknown code before raising, so that one message names them all. It has to run
// before anything is written, since its text promises that nothing changed.
void refuseUnknownCompanies(DatabaseWriter& writer, const QList<int>& companies)
{
    QList<int> unknown;
    for (int company : companies)
        if (writer.run(QStringLiteral("SELECT 1 FROM GN_EMPRE WHERE COD_EMPR = $1"), {QString::number(company)}).isEmpty())
            unknown << company;
    if (!unknown.isEmpty())
        throw rtl::Exception((unknown.size() == 1 ? QStringLiteral("No existe en esta base de datos la empresa %1")
                                                  : QStringLiteral("No existen en esta base de datos las empresas %1"))
                                 .arg(companyListText(unknown))
                             + QStringLiteral("; no se cambió nada"));
}

// Replaces the whole set: the old rows go and the given ones are inserted, so an empty list leaves
// the clerk with none. It counts on the caller's transaction, because a failure between the two
// steps would otherwise leave him without companies.
void grantCompanies(DatabaseWriter& writer, const QString& user, const QList<int>& companies)
{
    writer.run(QStringLiteral("DELETE FROM GN_USEMP WHERE USU_CODI = $1"), {user});
    for (int company : companies)
        writer.run(QStringLiteral("INSERT INTO GN_USEMP (USU_CODI, COD_EMPR) VALUES ($1, $2)"), {user, QString::number(company)});
}

// The password function is called here and nowhere earlier, so the administrator is asked only
// when a hash is really going to be stored.
QString storedHash(const std::function<QString()>& password)
{
    return QString::fromLatin1(appserver::hashPassword(password()));
}

// The role side of a clerk on PostgreSQL; false when there is no role and
// this connection may not make one.
bool prepareRole(PgWriter& writer, const ClerkRequest& request, bool known, const Say& say)
{
    const QString& user = request.user;
    // Three outcomes follow. Missing either refuses the request or returns false before any grant;
    // Existing keeps its password unless a new one was asked for; Created needs no password step
    // here, as ensureLoginRole was handed the password function.
    const RoleOutcome role = ensureLoginRole(writer, user, request.password, say);
    if (role == RoleOutcome::Missing && !request.roleMayFollow)
        throw rtl::Exception(QStringLiteral("No existe el rol %1 y esta conexión no puede crearlo; créelo con permiso de "
                                            "inicio de sesión y vuelva a añadir el usuario; no se cambió nada").arg(user));
    if (role == RoleOutcome::Missing)
        return false;
    if (role == RoleOutcome::Existing && request.newPassword)
        setRolePassword(writer, user, request.password());
    // Applies to a role that already existed as well as to a new one, so adding a clerk again
    // resets his limits to those of this request.
    limitRole(writer, user, request.limits);
    // The grants are a script, which takes no bound parameters. The name therefore goes in already
    // quoted, once as an identifier and once as a literal.
    writer.script(pgClerkGrants(writer.quotedIdentifier(user), writer.quotedLiteral(user.toUtf8())));
    if (role == RoleOutcome::Created)
        say(QStringLiteral("Rol %1 creado con permiso de inicio de sesión y los permisos del módulo").arg(user));
    else if (!known)
        say(QStringLiteral("El rol %1 ya existía: se conservaron su contraseña y sus atributos; "
                           "se le concedieron solo los permisos del módulo").arg(user));
    say(QStringLiteral("Límites del rol %1: %2 conexiones, %3 MB de archivos temporales por sesión, "
                       "%4 s en una transacción inactiva")
            .arg(user)
            .arg(request.limits.connections)
            .arg(request.limits.tempFileMegabytes)
            .arg(request.limits.idleInTransactionSeconds));
    return true;
}

// Tells three cases apart by whether the clerk was known and whether the lists are equal. A known
// clerk going from 3 and 5 to 3, 5 and 7 is told as having had «3 y 5» and now having «3, 5 y 7».
void sayCompanies(const Say& say, const QString& user, bool known, const QList<int>& before, const QList<int>& after)
{
    if (!known)
        say(QStringLiteral("Usuario %1 añadido con las empresas %2").arg(user, companyListText(after)));
    else if (before == after)
        say(QStringLiteral("El usuario %1 ya existía y conserva las empresas %2").arg(user, companyListText(after)));
    else
        say(QStringLiteral("El usuario %1 ya existía: tenía las empresas %2 y ahora tiene %3")
                .arg(user, before.isEmpty() ? QStringLiteral("(ninguna)") : companyListText(before), companyListText(after)));
}

// What was done, told once the transaction is committed: a change that
// did not happen is never reported.
class Report {
public:
    explicit Report(const Say& say) : say_(say) {}
    // The function returned keeps a pointer to this object, so it must not be used after the
    // Report is gone.
    Say note() { return [this](const QString& text) { lines_ << text; }; }
    void tell() const
    {
        // The callback is optional, and calling an empty std::function would throw.
        if (say_)
            for (const QString& line : lines_)
                say_(line);
    }

private:
    // A reference, not a copy: the callback must live as long as the Report, which holds for the
    // parameters of addClerk and removeClerk.
    const Say& say_;
    QStringList lines_;
};

} // namespace

// Works in a fixed order: name, companies, role, user row, grants, commit, and only then the
// telling. An exception on the way skips both the commit and the telling, so the notes gathered so
// far are dropped with the Report.
bool addClerk(DatabaseWriter& writer, const ClerkRequest& request, const Say& sayGiven)
{
    Report report(sayGiven);
    const Say say = report.note();
    const QString& user = request.user;
    refuseUserName(writer.isPostgres(), user);
    writer.begin();
    if (request.companies)
        refuseUnknownCompanies(writer, *request.companies);
    const bool known = isUser(writer, user);
    // Tests whether a list was given, not whether it has entries: a new clerk with an empty list
    // passes and ends up with no companies.
    if (!known && !request.companies)
        throw rtl::Exception(QStringLiteral("Faltan las empresas del nuevo usuario %1").arg(user));
    // Stays true on SQLite, where there is no role to wait for.
    bool roleReady = true;
    // The role functions need the PgWriter itself, not the general interface. On this branch no
    // USU_CLAV is written, because the password belongs to the role.
    if (auto* pg = dynamic_cast<PgWriter*>(&writer)) {
        roleReady = prepareRole(*pg, request, known, say);
        if (!known)
            writer.run(QStringLiteral("INSERT INTO GN_USUAR (USU_CODI, USU_NOMB, USU_TIPO) VALUES ($1, $1, 'U')"), {user});
    } else if (!known) {
        // $1 is used twice, so a new clerk's display name starts out the same as his code.
        writer.run(QStringLiteral("INSERT INTO GN_USUAR (USU_CODI, USU_NOMB, USU_TIPO, USU_CLAV) VALUES ($1, $1, 'U', $2)"),
                   {user, storedHash(request.password)});
    } else if (request.newPassword) {
        writer.run(QStringLiteral("UPDATE GN_USUAR SET USU_CLAV = $2 WHERE USU_CODI = $1"), {user, storedHash(request.password)});
    }
    // Has to be read before the grants are replaced; afterwards the old set is gone and every
    // change would be reported as none.
    const QList<int> before = companiesOf(writer, user);
    if (request.companies)
        grantCompanies(writer, user, *request.companies);
    // Read again from the table, which also covers the request that gave no companies and left the
    // old ones standing.
    sayCompanies(say, user, known, before, companiesOf(writer, user));
    if (known)
        say(request.newPassword ? QStringLiteral("La contraseña de %1 cambió").arg(user)
                                : QStringLiteral("La contraseña de %1 no cambió").arg(user));
    writer.commit();
    report.tell();
    return roleReady;
}

// Removes the role's access first and the rows after it, all in one transaction, and tells what
// was done once that is committed.
void removeClerk(DatabaseWriter& writer, const QString& user, const Say& sayGiven)
{
    Report report(sayGiven);
    const Say say = report.note();
    refuseUserName(writer.isPostgres(), user);
    writer.begin();
    if (!isUser(writer, user))
        throw rtl::Exception(QStringLiteral("%1 no es usuario de esta base de datos; no se cambió nada").arg(user));
    // Stays false on SQLite and for a clerk without a role, and then the closing message says he
    // can no longer log in.
    bool keepsLogin = false;
    if (auto* pg = dynamic_cast<PgWriter*>(&writer); pg && roleExists(*pg, user)) {
        // His open sessions go first: a lock one of them keeps would
        // otherwise hold the removal.
        if (const int open = endRoleSessions(*pg, user); open > 0)
            say(QStringLiteral("Esta conexión no puede terminar las %1 sesiones abiertas de %2: siguen abiertas, "
                               "sin empresas ni permisos").arg(open).arg(user));
        writer.script(pgClerkRevokes(pg->quotedIdentifier(user)));
        // Asked after the revokes, so an administering role loses the module's privileges too and
        // keeps only its login. The text returned is the reason itself and opens the message;
        // empty means the login can go.
        const QString administers = administrationReached(*pg, user);
        keepsLogin = !administers.isEmpty();
        if (keepsLogin)
            say(administers + QStringLiteral(": conserva su inicio de sesión en el servidor, sin los permisos del módulo"));
        else
            dropRoleLogin(*pg, user);
    }
    // The user row goes last, after the rows that carry its code in the other two tables. A table
    // name cannot be a bound parameter, so it is put into the text, from this fixed list only.
    for (const char* table : {"GN_USEMP", "GN_COLOR", "GN_USUAR"})
        writer.run(QStringLiteral("DELETE FROM %1 WHERE USU_CODI = $1").arg(QLatin1String(table)), {user});
    say(QStringLiteral("Usuario %1 retirado: ya no tiene empresas%2; las marcas de auditoría con su nombre se conservan")
            .arg(user, keepsLogin ? QString() : QStringLiteral(" ni puede iniciar sesión")));
    writer.commit();
    report.tell();
}

// The password is captured by reference, which holds because addClerk has finished with the
// request before this returns.
bool grantUser(DatabaseWriter& writer, const QString& user, const QString& password, const QList<int>& companies,
               const Say& say)
{
    ClerkRequest request;
    request.user = user;
    request.companies = companies;
    request.password = [&password] { return password; };
    request.roleMayFollow = true;
    return addClerk(writer, request, say);
}

// Gives the codes sorted and without repeats: "7, 3,7" becomes 3 and 7. An empty item does not
// convert to a number, so "3,,5" and an empty text are both refused.
QList<int> parseCompanyList(const QString& text)
{
    QList<int> companies;
    for (const QString& item : text.split(QLatin1Char(','))) {
        bool number = false;
        const int code = item.trimmed().toInt(&number);
        // Both ends of the range, 0 and 32767, are accepted.
        if (!number || code < 0 || code > 32767)
            throw rtl::Exception(QStringLiteral("La lista de empresas «%1» no es una lista de códigos separados por comas")
                                     .arg(text));
        if (!companies.contains(code))
            companies << code;
    }
    std::sort(companies.begin(), companies.end());
    return companies;
}

QString companyListText(const QList<int>& companies)
{
    QStringList codes;
    for (int company : companies)
        codes << QString::number(company);
    // None gives an empty text and one gives the code alone. This must come before takeLast, which
    // needs an element to take.
    if (codes.size() < 2)
        return codes.join(QString());
    const QString last = codes.takeLast();
    return codes.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

} // namespace db
