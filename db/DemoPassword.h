#pragma once
// The demo user's password: ZELVAR_PASSWORD when set, else the documented
// default kDefaultDemoPassword. This is the one place that default lives.

#include <QString>

namespace db {

inline constexpr const char* kDefaultDemoUser = "demo";
inline constexpr const char* kDefaultDemoPassword = "zelvar-demo";

QString demoPassword();

} // namespace db
