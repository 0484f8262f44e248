// The stand-alone driver that runs the fuzz targets in the normal build: it
// gives every seed once with its exact bytes, fails on a finding and names
// the seed, and fails when it was given nothing to run.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The defaults describe a failed run, and exitCode has meaning only when normalExit is true.
struct DriverRun {
    bool normalExit = false;
    int exitCode = -1;
    QByteArray errors;
    QByteArray given;   // the probe's record of its inputs
};

// GoogleTest builds a new fixture for each test, so each test starts with an empty folder and no
// probe log.
class StandaloneDriverTest : public ::testing::Test {
protected:
    // A file of the temporary folder, made with its folders.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        // QFile creates the file but not its parent folders, so these come first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Runs the probe to its end with the paths as arguments. The probe appends to its log and
    // nothing here deletes it, so a second run in the same test would also return what the first
    // one recorded.
    DriverRun run(const QStringList& paths)
    {
        const QString log = dir_.filePath(QStringLiteral("probe.log"));
        QProcess driver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PROBE_LOG"), log);
        driver.setProcessEnvironment(environment);
        driver.start(QStringLiteral(ZELVAR_DRIVER_PROBE), paths);
        EXPECT_TRUE(driver.waitForFinished(30000));
        DriverRun result{driver.exitStatus() == QProcess::NormalExit, driver.exitCode(), driver.readAllStandardError(), {}};
        QFile record(log);
        // The probe creates the log at the first input it records; with no such input the file is
        // missing and `given` stays empty.
        if (record.open(QIODevice::ReadOnly))
            result.given = record.readAll();
        return result;
    }

    QTemporaryDir dir_;
};

TEST_F(StandaloneDriverTest, GivesEveryFileOfTheFoldersAndFilesNamedOnceInNameOrder)
{
    // Written out of order, so that the expected a, b, c shows the driver's sorting.
    put(QStringLiteral("seeds/b"), QByteArray("dos"));
    put(QStringLiteral("seeds/a"), QByteArray());
    put(QStringLiteral("seeds/c"), QByteArray("\0\xff\n", 3));
    // The driver takes only the regular files directly inside a folder, so this one must not
    // appear in the record.
    put(QStringLiteral("seeds/sub/d"), QByteArray("no se lee"));
    const QString single = put(QStringLiteral("single"), QByteArray("uno"));

    const DriverRun run = this->run({dir_.filePath(QStringLiteral("seeds")), single});

    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
    // The explicit length keeps the NUL inside the record: 3 bytes for the empty seed and 6 for
    // each of the other three make 21.
    EXPECT_EQ(run.given, QByteArray("0:\n3:dos\n3:\0\xff\n\n3:uno\n", 21));
}

TEST_F(StandaloneDriverTest, FailsWhenThereIsNothingToRun)
{
    QDir().mkpath(dir_.filePath(QStringLiteral("empty")));
    put(QStringLiteral("seeds/a"), QByteArray("a"));
    // In the last case the seeds folder is valid, yet nothing runs: the driver collects all paths
    // before the first input and gives up at the missing one.
    const struct {
        const char* what;
        QStringList paths;
    } cases[] = {
        {"no path", {}},
        {"an empty folder", {dir_.filePath(QStringLiteral("empty"))}},
        {"a path that does not exist", {dir_.filePath(QStringLiteral("seeds")), dir_.filePath(QStringLiteral("missing"))}},
    };
    for (const auto& c : cases) {
        const DriverRun run = this->run(c.paths);
        EXPECT_TRUE(run.normalExit) << c.what;
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.given.isEmpty()) << c.what;
    }
}

TEST_F(StandaloneDriverTest, AFindingStopsTheRunAndTheSeedIsNamed)
{
    put(QStringLiteral("seeds/1"), QByteArray("antes"));
    const QString finding = put(QStringLiteral("seeds/2"), QByteArray("falla"));
    put(QStringLiteral("seeds/3"), QByteArray("después"));

    const DriverRun run = this->run({dir_.filePath(QStringLiteral("seeds"))});

    // How an abort is reported depends on the platform, so a crash or a non-zero exit code will
    // do.
    EXPECT_FALSE(run.normalExit && run.exitCode == 0);
    EXPECT_TRUE(run.errors.contains(finding.toLocal8Bit())) << run.errors.constData();
    // The probe closes its log after each input and aborts on "falla" before opening it, so only
    // the first seed is on record.
    EXPECT_EQ(run.given, QByteArray("5:antes\n"));
}

} // namespace
