#pragma once
// The demo companies' report logo: a small 24-bit BMP drawn in code, so
// that the generator needs no image files.

#include <QByteArray>

namespace db {

QByteArray demoLogo(int company);

} // namespace db
