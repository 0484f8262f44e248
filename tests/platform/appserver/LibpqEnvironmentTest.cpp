// What libpq could read from the environment is taken out of it: every
// variable name libpq's own library holds, set here, is gone once the
// environment is cleared. The library is read rather than a list kept, so
// that a libpq that reads one more finds the test failing.
#include "platform/appserver/LibpqEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

// The names of the form PGNAME written in libpq's library, but for its
// result statuses (PGRES_...), which are no variables.
QSet<QByteArray> variablesLibpqNames(QString& library)
{
    Dl_info found{};
    if (::dladdr(reinterpret_cast<void*>(&PQconninfoParse), &found) == 0 || !found.dli_fname)
        return {};
    library = QString::fromLocal8Bit(found.dli_fname);
    QFile file(library);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    static const QRegularExpression name(QStringLiteral("(?<=\\x00)PG[A-Z_]+(?=\\x00)"));
    QSet<QByteArray> names;
    for (auto match = name.globalMatch(QString::fromLatin1(bytes)); match.hasNext();) {
        const QByteArray text = match.next().captured().toLatin1();
        if (!text.startsWith("PGRES_"))
            names << text;
    }
    return names;
}

TEST(LibpqEnvironmentTest, EveryVariableLibpqNamesIsCleared)
{
    QString library;
    const QSet<QByteArray> names = variablesLibpqNames(library);
    ASSERT_TRUE(names.contains("PGHOST") && names.contains("PGPASSWORD")) << "no variables read in " << library.toStdString();
    for (const QByteArray& name : names)
        qputenv(name.constData(), "/tmp/otro");
    appserver::clearLibpqEnvironment();
    for (const QByteArray& name : names)
        EXPECT_FALSE(qEnvironmentVariableIsSet(name.constData())) << name.constData() << " se queda en el entorno";
}

} // namespace
