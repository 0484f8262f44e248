// Comma text both ways.
#include "platform/appserver/CommaText.h"

#include <gtest/gtest.h>

using appserver::fromCommaText;
using appserver::toCommaText;

namespace {

TEST(CommaTextTest, ReadsQuotedAndBareEntries)
{
    // Inside a quoted entry a doubled quote stands for one, so the last entry of the second case
    // reads as say "hi". A trailing comma opens one more, empty entry, while an empty text gives
    // no entries.
    const struct {
        const char* text;
        QStringList entries;
    } cases[] = {
        {"\"ZNmctaco\",\"ZGnTerce\",\"ZNmContr\",\"ZBiEmple\"", {"ZNmctaco", "ZGnTerce", "ZNmContr", "ZBiEmple"}},
        {"a,\"b c\",\"say \"\"hi\"\"\"", {"a", "b c", "say \"hi\""}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromCommaText(QLatin1String(c.text)), c.entries) << c.text;
}

TEST(CommaTextTest, WritesWhatItReadsBack)
{
    // The path stays bare; the empty entry is written as a pair of quotes.
    const QStringList entries{"modulos/CNmCtaco.odzl", "", "con blanco", "coma,dentro", "comilla\"dentro"};
    const QString text = toCommaText(entries);
    EXPECT_EQ(text, QStringLiteral("modulos/CNmCtaco.odzl,\"\",\"con blanco\",\"coma,dentro\",\"comilla\"\"dentro\""));
    EXPECT_EQ(fromCommaText(text), entries);
}

} // namespace
