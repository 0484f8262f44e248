// Expression values as text: numeric display formats, dates, nulls.
#include "platform/report/ValueFormat.h"
#include "platform/rtl/FormatSettings.h"

#include <QDate>
#include <gtest/gtest.h>

using report::formatValue;

// Runs a table of value, format and locale through formatValue and compares the text. The locale
// decides the separators, the format decides grouping and decimals, and a date follows the short
// date format passed in.
TEST(ValueFormat, FormatsValuesAsTheDesignerNotationSays)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale colombian(QLocale::Spanish, QLocale::Colombia);
    // The less obvious rows: "%d" rounds 12.6 to 13, a numeric string is formatted as a number,
    // "abc" passes through unchanged, and a null gives an empty text rather than 0.00.
    const struct {
        QVariant value;
        const char* format;
        QLocale locale;
        const char* expected;
    } cases[] = {
        {1234567.891, "%2.2n", english, "1,234,567.89"},
        {1234567.891, "%2.2n", colombian, "1.234.567,89"},
        {-0.5, "%2.2n", english, "-0.50"},
        {0, "%2.2n", english, "0.00"},
        {QStringLiteral("1234.5"), "%2.2n", english, "1,234.50"},
        {1234.5, "%2.2f", english, "1234.50"},
        {12.6, "%d", english, "13"},
        {qlonglong(1234567), "%2.2n", english, "1,234,567.00"},
        {QStringLiteral("abc"), "%2.2n", english, "abc"},
        {QVariant(), "%2.2n", english, ""},
        {42, "", english, "42"},
        {QStringLiteral("Débito"), "", english, "Débito"},
        {QDate(2024, 3, 5), "", english, ""},
        {1234.5, "#,##0", english, "1,234.5"},   // not a notation we know: the plain number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " " + c.format);
        const QString dateFormat = rtl::formatSettings().shortDateFormat;
        // The table's text for a date row is not used: the expected text is built from the same
        // short format that formatValue receives, so the row holds whatever the host's format is.
        const QString expected = c.value.typeId() == QMetaType::QDate ? c.value.toDate().toString(dateFormat)
                                                                      : QString::fromUtf8(c.expected);
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format), c.locale, dateFormat), expected);
    }
}
