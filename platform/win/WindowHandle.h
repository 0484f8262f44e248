#pragma once
// A window handle is the toolkit's native window id, as wide as a pointer.

#include <cstdint>

using HWND = std::uintptr_t;
