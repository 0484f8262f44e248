#pragma once
// Comma text as the runtime's string lists read and write it: entries joined
// by commas; an entry that is empty or holds a blank, comma or double quote
// is wrapped in double quotes with inner quotes doubled.

#include <QStringList>

namespace appserver {

QStringList fromCommaText(const QString& text);
QString toCommaText(const QStringList& entries);

} // namespace appserver
