// The host as a user runs it: headless session print and screenshot.

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment hostEnvironment(const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZELVAR_PASSWORD"), password);
    return env;
}

// The host signs in when the screen is created: "demo.sqlite" and the demo
// database (no --server) are real files in the host's working folder.
const QString& databaseFolder()
{
    static QTemporaryDir folder;
    static const bool created = [] {
        for (const char* target : {"demo.sqlite", "var/demo.sqlite"}) {
            QProcess db;
            db.setProcessEnvironment(hostEnvironment(QStringLiteral("clave-de-prueba")));
            db.setWorkingDirectory(folder.path());
            QDir(folder.path()).mkpath(QStringLiteral("var"));
            db.start(QStringLiteral(ZELVAR_DB_PATH), {"--server", target, "--movements", "20", "--user", "ADMIN"});
            if (!db.waitForFinished(60000) || db.exitCode() != 0)
                ADD_FAILURE() << db.readAllStandardError().toStdString();
        }
        return true;
    }();
    (void)created;
    static const QString path = folder.path();
    return path;
}

HostRun runHost(const QStringList& arguments, const QString& password = QStringLiteral("clave-de-prueba"))
{
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(password));
    host.setWorkingDirectory(databaseFolder());
    host.start(QStringLiteral(ZELVAR_HOST_PATH), arguments);
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(60000));
    return {host.exitCode(), host.readAllStandardOutput(), host.readAllStandardError()};
}

TEST(Host, PrintSessionShowsTheGlobalsWithThePasswordMasked)
{
    const HostRun run = runHost({"--print-session", "--user", "ADMIN", "--company", "3", "--server", "demo.sqlite",
                                 "--params", "100 \"CENTRO NORTE\" \"AND COD_EMPR = 3\"",
                                 "--client-version", "3.1.0;2018-06-06"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("clave-de-prueba"));
    EXPECT_FALSE(run.err.contains("clave-de-prueba"));

    const QJsonObject globals = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(globals["gStParPas"].toString(), QStringLiteral("***"));
    EXPECT_EQ(globals["gStParUsu"].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(globals["gStParSrv"].toString(), QStringLiteral("demo.sqlite"));
    EXPECT_EQ(globals["gSlParams"].toArray(), QJsonArray({"100", "CENTRO NORTE"}));
    EXPECT_EQ(globals["gStParHpv"].toString(), QStringLiteral("AND COD_EMPR = 3"));
    EXPECT_EQ(globals["gStVersionCliente"].toString(), QStringLiteral("3.1.0"));
    EXPECT_EQ(globals["gStFechaCliente"].toString(), QStringLiteral("2018-06-06"));
    EXPECT_EQ(globals["gStServerGUID"].toString(), QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}"));
    EXPECT_EQ(globals["gStNombProg"].toString(), QStringLiteral("ZNmDmovs"));
}

TEST(Host, WithoutParameterTextTheListIsNull)
{
    const HostRun run = runHost({"--print-session", "--user", "ADMIN"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject globals = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(globals["gSlParams"].isNull());
}

TEST(Host, AFailedStartIsShownOnStandardErrorAndExitsNonZero)
{
    const HostRun run = runHost({"--print-session"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("usuario")) << run.err.toStdString();
}

TEST(Host, ScreenshotRendersTheHostWindowWithTheScreenEmbedded)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("host.png"));
    const HostRun run = runHost({"--screenshot", png, "--user", "ADMIN"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 600);
}

} // namespace
