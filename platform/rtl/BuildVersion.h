#pragma once
// The one version of the programs and the module: the build's own (the
// project's version in CMake). --version, "Acerca de" and the capture dialog
// all read it here.

#include <QString>

namespace rtl {

QString buildVersion();

// "Versión 1.0.0": the line the windows show.
QString versionText();

} // namespace rtl
