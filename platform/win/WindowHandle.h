#pragma once
// A window handle is the toolkit's native window id.

#include <QtGlobal>

using HWND = quintptr;
