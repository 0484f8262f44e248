#pragma once
// Running a program of the build beside the benchmark as a clerk's machine
// runs it: offscreen, the password in the environment.

#include <QString>
#include <QStringList>

namespace benchhost {

// The program's wall time in seconds; negative when it failed.
double runProgram(const QString& name, const QStringList& arguments);

// The host started on the benchmark databases' company of `target` with `mode`
// (for example --report FILE).
double runHost(const QString& target, const QStringList& mode);

} // namespace benchhost
