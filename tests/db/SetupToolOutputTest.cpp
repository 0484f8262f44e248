// What zelvar-db writes while it fills a database: the movements' progress
// line, rewritten in place, only on a terminal; into a pipe or a file plain
// lines without a carriage return.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the database tool as a child process and reads back what it wrote: with standard error in a
// pipe, then in a file, then under a pseudo-terminal. Both tests check the exit code before the
// text, and tell the cases apart by the carriage return and the progress label. The 3000 movements
// asked for here are tied to the numbers the terminal test expects, so the two must change
// together.
const QStringList kArguments{QStringLiteral("--movements"), QStringLiteral("3000")};

// LC_ALL outranks LANG and the other LC_ variables, so the tool runs under one locale whatever the
// machine has set.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

TEST(SetupToolOutput, IntoAPipeOrAFileThereIsNoProgressLine)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("zelvar-db.log"));
    for (const bool toFile : {false, true}) {
        QProcess tool;
        tool.setProcessEnvironment(toolEnvironment());
        // Must come before start. With the file set, readAllStandardError has nothing to give, so
        // the text is read from the log further down.
        if (toFile)
            tool.setStandardErrorFile(log);
        const QString target = dir.filePath(toFile ? QStringLiteral("a-archivo.sqlite") : QStringLiteral("a-tubo.sqlite"));
        tool.start(QStringLiteral(ZELVAR_DB_PATH), QStringList{QStringLiteral("--server"), target} + kArguments);
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0);
        QByteArray written = tool.readAllStandardError();
        if (toFile) {
            QFile file(log);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            written = file.readAll();
        }
        EXPECT_FALSE(written.contains('\r')) << written.toStdString();
        EXPECT_FALSE(written.contains("Movimientos:")) << written.toStdString();
        EXPECT_TRUE(written.endsWith("Base de datos creada: usuario demo, empresas 3, 5 y 7\n")) << written.toStdString();
    }
}

TEST(SetupToolOutput, OnATerminalTheProgressIsOneLineRewrittenInPlace)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("terminal.sqlite"));
    // script(1) gives the tool a terminal and copies what it shows.
    const QString command = QStringList{QStringLiteral(ZELVAR_DB_PATH), QStringLiteral("--server"), target}.join(' ')
        + QLatin1Char(' ') + kArguments.join(' ');
    QProcess terminal;
    terminal.setProcessEnvironment(toolEnvironment());
    terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    EXPECT_EQ(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    EXPECT_TRUE(shown.contains("\rMovimientos: 3000 de 3000\r\n")) << shown.toStdString();
    // A twentieth of 3000 is 150, so the line is expected at 150, 300 and so on up to 3000.
    EXPECT_EQ(shown.count("\rMovimientos: "), 20) << "every twentieth part, on the same line: " << shown.toStdString();
    EXPECT_TRUE(shown.contains("\nBase de datos creada: usuario demo")) << "on a line of its own: " << shown.toStdString();
}

} // namespace
