// Fitting one-line texts: what a fitter keeps of the texts it had to shape
// never answers for another frame width, another font or another text; each
// case fitted after all the others comes out as it does from a fresh fitter.
#include "platform/report/OneLineFit.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

struct Case {
    const char* text;
    qreal frameWidthMm;
    bool bold;
};

const Case cases[] = {
    {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 30, false},
    {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 30, true},
    {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 80, false},
    {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 20, false},
    {"APORTE SALUD EMPLEADO DICIEMBRE 2024   ", 80, false},
    {"3.900.000,00", 12, false},
    {"3.900.000,00", 30, false},
    {"3.900.000,00", 12, true},
    {"JORGE ENRIQUE\nRAMIREZ", 25, false},
};

PageItem fitted(OneLineFit& fit, const Case& c)
{
    PageItem item;
    item.text = QString::fromUtf8(c.text);
    item.font = FontSpec{QStringLiteral("Arial"), 8, c.bold, false};
    fit.fit(item, c.frameWidthMm);
    return item;
}

TEST(OneLineFit, EachTextFitsItsOwnFrameAndFontWhateverWasFittedBefore)
{
    FontMeasures sharedFonts;
    OneLineFit shared(sharedFonts);
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.frameWidthMm) + (c.bold ? " bold" : ""));
            FontMeasures freshFonts;
            OneLineFit fresh(freshFonts);
            const PageItem expected = fitted(fresh, c);
            const PageItem item = fitted(shared, c);
            EXPECT_EQ(item.text, expected.text);
            EXPECT_EQ(item.font, expected.font);
            EXPECT_LE(textWidthMm(item.text.trimmed(), item.font), c.frameWidthMm);
            EXPECT_FALSE(item.text.contains(QLatin1Char('\n')));
        }
    }
}

} // namespace
