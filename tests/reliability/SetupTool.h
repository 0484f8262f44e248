#pragma once
// Running zelvar-db as an administrator does: the arguments, the password in
// ZELVAR_PASSWORD when one is given (else none in the environment), and no
// terminal on its input.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace reliability {

struct ToolRun {
    int exitCode = -1;
    QString output;   // standard error and output together
};

inline ToolRun runSetupTool(const QStringList& arguments, const std::optional<QString>& password = std::nullopt)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZELVAR_PASSWORD"));
    if (password)
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), *password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZELVAR_DB_PATH), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput())};
}

} // namespace reliability
