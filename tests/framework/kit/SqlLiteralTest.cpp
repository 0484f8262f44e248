// The one quoting function: each kind of value and the values it refuses.

#include "framework/kit/SqlLiteral.h"

#include "platform/rtl/Exception.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

// Compares the text written for null, numbers, strings and dates with the exact SQL expected, then
// checks that values with no faithful literal throw instead of being written in some altered form.
TEST(SqlLiteralTest, WritesEachKindOfValue)
{
    // Quotes inside a string are doubled and the whole is enclosed, so two quotes become six: four
    // from doubling and two around them. Numbers stay bare.
    const struct { QVariant value; const char* expected; } cases[] = {
        {QVariant(), "NULL"},
        {QVariant(qint64(-42)), "-42"},
        {QVariant(7), "7"},
        {QVariant(1234.5), "1234.5"},
        {QVariant(QStringLiteral("abc")), "'abc'"},
        {QVariant(QStringLiteral("O'Brien")), "'O''Brien'"},
        {QVariant(QStringLiteral("x'; DROP TABLE T; --")), "'x''; DROP TABLE T; --'"},
        {QVariant(QStringLiteral("''")), "''''''"},
        {QVariant(QDate(2024, 2, 29)), "'2024-02-29'"},
        {QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 30, 0))), "'2024-01-05 08:30:00'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::sqlLiteral(c.value).toStdString(), c.expected) << c.value.typeName();
}

TEST(SqlLiteralTest, RefusesWhatItCannotWriteSafely)
{
    // Neither NaN nor infinity has a numeric literal, and the last string carries a null character
    // in its middle.
    const QVariant refused[] = {
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(QByteArray("raw")),
        QVariant(QStringList{QStringLiteral("a")}),
        QVariant(QStringLiteral("O'B") + QChar(u'\0') + QStringLiteral("' OR 1=1")),
    };
    for (const QVariant& value : refused)
        EXPECT_THROW(kit::sqlLiteral(value), rtl::Exception) << value.typeName();
    // February 2024 has 29 days, so this QDate is invalid. It must throw and not turn into NULL as
    // an empty QVariant does.
    EXPECT_THROW(kit::sqlLiteral(QVariant(QDate(2024, 2, 30))), rtl::Exception);
}
