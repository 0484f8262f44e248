// Answering the related-program request.
#include "platform/appserver/ProgramPaths.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/CommaText.h"
#include "platform/appserver/RowCollector.h"
#include "platform/appserver/SessionSecret.h"

#include <QHash>

namespace appserver {

namespace {

// "user password companytype": the user ends at the first blank, the
// password at the last one, so a password may hold blanks.
bool credentialsMatch(const QString& text, const QString& user, const SessionSecret& secret)
{
    const qsizetype first = text.indexOf(QLatin1Char(' '));
    const qsizetype last = text.lastIndexOf(QLatin1Char(' '));
    // One blank or none leaves no password part: "ANA x" gives first == last == 3. "ANA my pass 1"
    // gives 3 and 11, so the 7 characters from position 4, "my pass", are checked.
    if (first < 0 || last <= first)
        return false;
    return text.left(first) == user && secret.matches(text.mid(first + 1, last - first - 1));
}

QString requestText(const QVariant& request)
{
    // The comma text is the first element of a list, or the value itself when it is no list.
    const QVariantList list = request.toList();
    return list.isEmpty() ? request.toString() : list.first().toString();
}

} // namespace

void buscarPathProgramaArreglo(QList<dataset::MethodArg>& args, const QString& user,
                               const SessionSecret& secret, const StatementRunner& run)
{
    // The accesses to elements 0, 1, 3 and 4 below rely on this count.
    if (args.size() != 5)
        throw rtl::Exception(QStringLiteral("El método BuscarPathProgramaArreglo espera cinco argumentos"));
    if (!credentialsMatch(args.at(1).value.toString(), user, secret) || args.at(3).value.toString() != user)
        throw ELoginRefused();

    RowCollector programs;
    run(QStringLiteral("SELECT PRO_CODI, PRO_PATH FROM GN_PROGR"), programs);
    QHash<QString, QString> pathOf;
    // Keys are trimmed and upper-cased here and in the lookup below, so padding and case do not
    // matter; a later row with an equal key replaces the earlier.
    for (const QVariantList& row : std::as_const(programs.rows))
        pathOf.insert(row.at(0).toString().trimmed().toUpper(), row.at(1).toString());

    QStringList entries;
    // An unknown name yields an empty string that is still appended, which keeps answers and names
    // aligned by position.
    for (const QString& program : fromCommaText(requestText(args.at(0).value)))
        entries << pathOf.value(program.trimmed().toUpper());
    args[4].value = QVariantList{toCommaText(entries)};
}

} // namespace appserver
