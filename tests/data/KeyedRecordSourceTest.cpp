// One keyed record of a dataset as a report source: the row of the current
// key, read without moving the dataset's cursor.
#include "data/KeyedRecordSource.h"

#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

using dataset::FieldType;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

TEST(KeyedRecordSource, ReadsTheRowOfTheCurrentKeyAndLeavesTheCursorAlone)
{
    MemoryServer server;
    server.providers[QStringLiteral("DtsPPrueba")] = {
        {{QStringLiteral("COD_EMPR"), FieldType::SmallInt}, {QStringLiteral("NOM_EMPR"), FieldType::FixedChar, 12}},
        {{1, QStringLiteral("Uno")}, {2, QStringLiteral("Señales")}, {3, QVariant()}}};
    MemoryDataSet companies{server};
    companies.Open();
    int company = 2;
    KeyedRecordSource source(QStringLiteral("QryGnEmpre"), companies, QStringLiteral("COD_EMPR"), [&] { return QVariant(company); });

    source.first();
    EXPECT_FALSE(source.eof());
    EXPECT_EQ(source.value(QStringLiteral("nom_empr")), QStringLiteral("Señales     "));
    source.next();
    EXPECT_TRUE(source.eof());

    company = 3;
    EXPECT_TRUE(source.value(QStringLiteral("NOM_EMPR")).isNull());
    company = 9;   // no row for the key: nothing to print, no error
    EXPECT_TRUE(source.value(QStringLiteral("NOM_EMPR")).isNull());
    EXPECT_EQ(companies.RecNo(), 1);
}
