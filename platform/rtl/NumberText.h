#pragma once
// Numbers as clerks type them, in the locale's form: an optional sign (the
// locale's, or '-', '+'), the whole part either as plain digits or grouped
// by the locale's group separator in the locale's sizes (threes, or the
// last three and then twos in India), and an optional fraction after its
// decimal separator; digits are ASCII or the locale's own. Every number the
// locale writes reads back. Nothing else is read: a text that fits no such
// form ("390.5" where the point groups thousands, "1,234.5" where the comma
// is the decimal separator, exponents, blanks inside, another script's
// digits) is refused, never guessed. Every
// reader of typed numbers (edits, query by example, the host's condition)
// comes through here, as every reader of dates comes through DateText.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace rtl {

struct TypedNumber {
    double value = 0;
    // Digits that carry the value: those of the whole part after its
    // leading zeros and those of the fraction before its trailing zeros.
    int significantDigits = 0;
    int decimals = 0;              // digits of the fraction, trailing zeros left out
};

// The digits a double keeps exactly from any decimal text.
constexpr int kExactDigits = 15;

std::optional<TypedNumber> parseNumber(QStringView text, const QLocale& locale = QLocale());

// Whether the text is the beginning of a number typed key by key ("-",
// "12," or "1.2" where the point groups), which more digits make one.
bool beginsNumber(QStringView text, const QLocale& locale = QLocale());

// The forms a clerk is asked to type, such as "1.234.567,89 o 1234567,89",
// and those of a whole number, such as "1.234.567 o 1234567".
QString expectedNumberForm(const QLocale& locale = QLocale());
QString expectedIntegerForm(const QLocale& locale = QLocale());

} // namespace rtl
