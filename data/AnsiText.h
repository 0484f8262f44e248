#pragma once
// Texts for the 8-bit audit columns: what a text becomes once held in the
// Windows-1252 code page, where every character the page cannot hold turns
// into "?". Every character the page holds reads back as itself.

#include <QString>
#include <QStringView>

namespace dmovs {

QString windows1252Text(QStringView text);

} // namespace dmovs
