#pragma once
// Running a reader tool of the machine (pdftotext, pdfinfo, unrtf) on a file
// a test wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testing_support {

// The standard output of the tool, or a failure of the test when it did not run cleanly.
QByteArray toolOutput(const QString& program, const QStringList& arguments);

} // namespace testing_support
