/*
 * Runs a program for at most 60 seconds and hands back its standard output; a failure is recorded
 * without ending the test, and the caller gets empty bytes.
 */
#include "tests/support/ToolOutput.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testing_support {

QByteArray toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace testing_support
