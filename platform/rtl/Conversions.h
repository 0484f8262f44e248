#pragma once
// Text helpers with the runtime's rules: trimming removes every code point up
// to 32 at both ends; integer conversion takes decimal digits with an
// optional sign and refuses anything else.

#include <QString>
#include <QStringView>

namespace rtl {

QString trim(QStringView text);
QStringView trimmed(QStringView text);   // the same, as a view into text

// QStringView::compare(..., Qt::CaseInsensitive) == 0, without folding
// plain ASCII through the Unicode tables (names of fields and parameters).
bool equalIgnoringCase(QStringView a, QStringView b);
bool isBlank(QStringView text);

// Upper case code point by code point, each letter to its one simple upper
// case (as SQL's UPPER does: "ß" stays, nothing grows), so that a text folds
// alike wherever it is folded, in the program or in the database. The text
// is composed first (NFC): "e" with a combining acute folds as "é" does.
QString upperCase(QStringView text);

// A fixed-width text without the blanks that pad it to its width (only
// trailing spaces: leading blanks and other characters are the text's own).
QString withoutPadding(QStringView text);
// The same, sharing the text when it has no padding.
QString withoutPadding(const QString& text);

// Raises EConvertError ("'x' no es un valor entero válido") for anything but
// an optionally signed decimal that fits 32 bits.
qint32 strToInt(QStringView text);

// The same check without raising; false when the text is not such a number.
bool tryStrToInt(QStringView text, qint32& value);

} // namespace rtl
