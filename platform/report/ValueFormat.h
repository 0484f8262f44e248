#pragma once
// How an expression's value becomes text: a numeric display format in the
// designer's notation "%W.Dn" (D decimals, thousands separators), "%W.Df"
// (D decimals, no separators) or "%Wd" (an integer); dates in the short
// date format; anything else as its plain text.

#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

QString formatValue(const QVariant& value, const QString& displayFormat, const QLocale& locale,
                    const QString& dateFormat);

} // namespace report
