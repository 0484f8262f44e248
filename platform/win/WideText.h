#pragma once
// Plain wide text: a pointer to null-terminated UTF-16. A null pointer is an empty text.

#include <QString>

QString wideToQString(const char16_t* text);
