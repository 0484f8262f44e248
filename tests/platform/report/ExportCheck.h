#pragma once
// What the export tests share: a sample report written to a temporary
// folder, the labels every format must carry, and running a reader tool.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace report::testing {

// Accented labels and values of the sample report as they must read back.
QStringList expectedTexts();

// The standard output of a tool, or a failure of the test when it did not run cleanly.
QByteArray runTool(const QString& program, const QStringList& arguments);

} // namespace report::testing
