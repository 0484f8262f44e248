/*
 * Starts a program of the build as a child process and gives back its wall time in seconds;
 * runHost only puts the server, user and company arguments before the caller's and leaves the rest
 * to runProgram.
 */
#include "benchmarks/host/HostProcess.h"

#include "benchmarks/appserver/BenchDatabases.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace benchhost {

double runProgram(const QString& name, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), benchdb::kPassword);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The link resolves to the running benchmark's own binary, so the program is looked for beside
    // it whatever the working directory.
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QElapsedTimer timer;
    timer.start();
    process.start(folder + QLatin1Char('/') + name, arguments);
    // The limit is ten minutes in milliseconds; past it the result is -1 and QProcess's destructor
    // kills the child.
    const bool finished = process.waitForFinished(600000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    process.readAllStandardOutput();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

double runHost(const QString& target, const QStringList& mode)
{
    return runProgram(QStringLiteral("zelvar-host"), QStringList{QStringLiteral("--server"), target, QStringLiteral("--user"),
                                                                 benchdb::kUser, QStringLiteral("--company"),
                                                                 QString::number(benchdb::kCompany)} + mode);
}

} // namespace benchhost
