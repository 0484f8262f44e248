// The related-program request: its text, the credentials and the late-bound
// call with its by-reference arguments, and the comma text of the answer.

#include "screen/RelatedPrograms.h"

#include "platform/appserver/CommaText.h"
#include "platform/dataset/ServerInterface.h"
#include "platform/rtl/Exception.h"

// Asks the application server for the entries of the related programs and unpacks its answer. This
// table drives the request text here and the labels and keys on the screen, so its order must hold
// for all of them. fetchRelatedEntries sends the quoted names with the credentials and reads the
// entries from the last argument after the call.
const RelatedProgram kRelatedPrograms[4] = {
    {u"ZNmctaco", "Lblcod_cuen", u"cod_cuen", u"CUE_CODI"},
    {u"ZGnTerce", "Lblcod_terc", u"cod_terc", u"COD_TERC"},
    {u"ZNmContr", "Label4", nullptr, nullptr},
    {u"ZBiEmple", "Label5", nullptr, nullptr},
};

QString relatedProgramRequest()
{
    QStringList quoted;
    for (const RelatedProgram& related : kRelatedPrograms)
        quoted << u'"' + QString::fromUtf16(related.program) + u'"';
    return quoted.join(u',');
}

// User U, password P, company 12 and type S give "U P 12S".
QString credentialsText(const SessionCredentials& credentials)
{
    return credentials.user + u' ' + credentials.password + u' ' + credentials.companyText + credentials.userType;
}

QStringList fetchRelatedEntries(dataset::ServerInterface& server, const SessionCredentials& credentials)
{
    QList<dataset::MethodArg> args{
        {QVariantList{relatedProgramRequest()}, true},
        {credentialsText(credentials), false},
        {credentials.userType, true},
        {credentials.user, true},
        {QVariant(), true},
    };
    server.callMethod(QStringLiteral("BuscarPathProgramaArreglo"), args);

    // The answer comes back in the fifth argument, so the index follows the list above. A value
    // that is no list converts to an empty one and raises here too.
    const QVariantList answer = args.at(4).value.toList();
    if (answer.isEmpty())
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no devolvió los programas relacionados"));
    return appserver::fromCommaText(answer.first().toString());
}
