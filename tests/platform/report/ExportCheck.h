#pragma once
// What the export tests share: a sample report written to a temporary
// folder and the labels every format must carry.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace report::testing {

// Accented labels and values of the sample report as they must read back.
QStringList expectedTexts();

} // namespace report::testing
