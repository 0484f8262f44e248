// Preparing a report into pages: page breaks, repeated headers, the summary
// once, footers, expressions, variables and growing bands, on the page model.
#include "SampleReport.h"

#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>

using namespace report;
using report::testing::SampleReport;

namespace {

// Checks the report engine by what it puts on pages: most tests build the shared SampleReport,
// change its definition or data where needed, prepare it and read the placed bands and items back.
// The helpers pick out the bands or texts of one band kind in page order. Several changes address
// bands and objects by index, so they depend on the order in which SampleReport lists them, and
// they must be made before preparing. Page counts rest on its geometry: the 222.4 mm between
// headers and footer hold five 44 mm bands.
constexpr qreal bodyTopMm = 10;
// Comes to 265.4 mm; the 4 is the height of PageFooter1 in SampleReport.cpp, so the two must
// change together.
constexpr qreal footerTopMm = 279.4 - 10 - 4;

// The pointers lead into page.bands, so the page must outlive the result; never pass a temporary
// page and keep what comes back.
std::vector<const PlacedBand*> bandsOf(const Page& page, BandKind kind)
{
    std::vector<const PlacedBand*> result;
    for (const PlacedBand& band : page.bands)
        if (band.kind == kind)
            result.push_back(&band);
    return result;
}

// Pictures and lines are items too and are skipped. The texts are copies in page order, which the
// page number test relies on to count movements.
std::vector<QString> textsOf(const Page& page, BandKind band)
{
    std::vector<QString> result;
    for (const PageItem& item : page.items)
        if (item.kind == ObjectKind::Text && item.band == band)
            result.push_back(item.text);
    return result;
}

// The text printed right of a label in the same band: the next text item.
QString textAfter(const Page& page, const QString& label, int occurrence = 0)
{
    // The counter drops only on a matching label, because && skips it otherwise: with occurrence 1
    // the first match compares 1 and leaves 0, the second returns. The value must directly follow
    // its label in the band's object list, and a label that is the last item counts as not found.
    for (size_t i = 0; i + 1 < page.items.size(); ++i)
        if (page.items[i].text == label && occurrence-- == 0)
            return page.items[i + 1].text;
    ADD_FAILURE() << "no label " << label.toStdString();
    return {};
}

// Compares whole texts, so a label with anything added to it does not match.
bool contains(const std::vector<QString>& texts, const QString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class PageBreaks : public ::testing::TestWithParam<int> {};

TEST_P(PageBreaks, NoBandCutHeadersOnEveryPageSummaryOnceFooterOnEveryPage)
{
    const int movements = GetParam();
    SampleReport sample(movements);
    const std::vector<Page> pages = sample.report.preparePages();

    // Five detail bands take 220 of 222.4 mm and the summary does not fit in the rest, so a full
    // page always opens another: 4 movements give 1 page, 5 and 6 give 2, 10 give 3.
    const int expectedPages = movements / SampleReport::bandsPerPage + 1;   // the summary needs room too
    ASSERT_EQ(int(pages.size()), expectedPages);

    int details = 0;
    int summaries = 0;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        // Stops the test before bands[0], bands[1] and back() are read from a page too short to
        // have them.
        ASSERT_GE(page.bands.size(), 3u);
        EXPECT_EQ(page.bands[0].kind, BandKind::PageHeader);
        EXPECT_DOUBLE_EQ(page.bands[0].topMm, bodyTopMm);
        EXPECT_EQ(page.bands[1].kind, BandKind::ColumnHeader);
        EXPECT_EQ(page.bands.back().kind, BandKind::PageFooter);
        EXPECT_DOUBLE_EQ(page.bands.back().topMm, footerTopMm);
        // The last pair compares the band above the footer with the footer itself, so a band
        // running into it is caught here too. The 1e-9 allows for rounding in the summed heights.
        for (size_t i = 0; i + 1 < page.bands.size(); ++i)
            EXPECT_LE(page.bands[i].topMm + page.bands[i].heightMm, page.bands[i + 1].topMm + 1e-9)
                << page.bands[i].name.toStdString() << " overlaps the next band";
        details += int(bandsOf(page, BandKind::MasterData).size());
        summaries += int(bandsOf(page, BandKind::Summary).size());

        // ZNmDmov comes from the get-value callback; the variable's own default is another text.
        EXPECT_TRUE(contains(textsOf(page, BandKind::PageFooter), QStringLiteral("ZelvaR: ZNmDmov")));
        EXPECT_TRUE(contains(textsOf(page, BandKind::PageHeader),
                             QStringLiteral("Página: %1 de %2").arg(page.number).arg(expectedPages)));
        EXPECT_TRUE(contains(textsOf(page, BandKind::PageHeader), QStringLiteral("Compañía Andina de Señales")));
    }
    EXPECT_EQ(details, movements);
    EXPECT_EQ(summaries, 1);
    ASSERT_FALSE(bandsOf(pages.back(), BandKind::Summary).empty());
    // With 5 movements the summary alone would go over to page 2, so the fifth detail band has to
    // go with it, leaving four on page 1.
    if (movements > 0) {
        EXPECT_FALSE(bandsOf(pages.back(), BandKind::MasterData).empty()) << "the summary never alone on its page";
    }
    // Grouped in thousands as the amounts are.
    EXPECT_EQ(textAfter(pages.back(), QStringLiteral("Número de Registros de Detalle:")), QLocale().toString(movements));
}

// The counts lie around the page limit: 4 leaves room for the summary, 5 and 10 fill their pages
// exactly, 6 starts a new one. 1234 gives 247 pages and a count with a thousands separator.
INSTANTIATE_TEST_SUITE_P(Movements, PageBreaks, ::testing::Values(0, 1, 4, 5, 6, 10, 301, 1234),
                         [](const ::testing::TestParamInfo<int>& movements) { return std::to_string(movements.param) + "Movements"; });

TEST(Report, DetailTextsComeFromTheRecordAndTheBeforePrintStep)
{
    SampleReport sample(2);
    const Page page = sample.report.preparePages().front();

    EXPECT_EQ(textAfter(page, QStringLiteral("Identificación"), 0), QStringLiteral("1000"));
    EXPECT_EQ(textAfter(page, QStringLiteral("Identificación"), 1), QStringLiteral("1001"));
    // The empty text still has its item on the page; a missing label would fail inside textAfter
    // instead of passing as empty.
    EXPECT_EQ(textAfter(page, QStringLiteral("Naturaleza:"), 0), QString());   // "D" has no text in the step
    EXPECT_EQ(textAfter(page, QStringLiteral("Naturaleza:"), 1), QStringLiteral("Crédito"));
    const auto details = textsOf(page, BandKind::MasterData);
    EXPECT_TRUE(contains(details, QStringLiteral("Muñoz Peña 1")));
    // The second record's amount is 1234567.891 + 1, shown with two decimals by the object's
    // display format.
    EXPECT_TRUE(contains(details, QLocale().toString(1234568.891, 'f', 2)));
}

TEST(Report, BeforePrintRunsOncePerRecordWithoutTotalPages)
{
    SampleReport sample(7);
    // Object 3 of the page header is the sample's only text that asks for TOTALPAGES#; this
    // replaces it with one that needs just the current page.
    sample.report.definition().bands[0].objects[3].text = QStringLiteral("Página: [PAGE#]");
    sample.report.preparePages();
    // Seven movements run onto a second page, so a band that is moved there must not run its step
    // a second time.
    EXPECT_EQ(sample.beforePrintCalls, 7);
}

// A band that does not fit is laid out again on the next page only when it
// reads the page number; every other text stays as it was laid out.
TEST(Report, ADetailBandMovedToTheNextPageReadsThatPagesNumber)
{
    SampleReport sample(3 * SampleReport::bandsPerPage);
    // Band 2 is the detail band. The text sits at 30 to 34 mm, inside its 44 mm, so the band does
    // not grow and the 15 movements still make 4 pages.
    sample.report.definition().bands[2].objects.push_back(
        {.rectMm = QRectF(2, 30, 40, 4), .text = QStringLiteral("Hoja [PAGE#], [Movs.\"COD_EMPL\"]")});
    const std::vector<Page> pages = sample.report.preparePages();
    ASSERT_EQ(pages.size(), 4u);
    int movement = 0;
    for (const Page& page : pages) {
        for (const QString& text : textsOf(page, BandKind::MasterData)) {
            if (text.startsWith(u"Hoja")) {
                // The code ties each text to its record: movement counts on across pages, so a
                // band skipped, repeated or out of order breaks the match as surely as a wrong
                // page number.
                EXPECT_EQ(text, QStringLiteral("Hoja %1, %2").arg(page.number).arg(1000 + movement));
                ++movement;
            }
        }
    }
    // Without this, pages that lack the text altogether would pass the loop.
    EXPECT_EQ(movement, 3 * SampleReport::bandsPerPage);
}

TEST(Report, ALongCompanyNameGrowsTheStretchingHeaderAndPushesTheBandsDown)
{
    SampleReport sample(1);
    // The report was given this source in the constructor and reads it in place, so assigning new
    // contents to the member is enough. Forty repeats cannot fit one line of the 120 mm frame, and
    // the null NIT leaves just its label.
    sample.company = MemoryDataSource(QStringLiteral("Empresa"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"),
                                                                  QStringLiteral("BMP_REPO")},
                                      {{QStringLiteral("Compañía ").repeated(40), QString(), SampleReport::pngLogo()}});
    const Page page = sample.report.preparePages().front();

    const PlacedBand& header = page.bands[0];
    // 25 mm is the height the band is defined with.
    EXPECT_GT(header.heightMm, 25.0);
    EXPECT_DOUBLE_EQ(page.bands[1].topMm, header.topMm + header.heightMm);
    const auto name = std::find_if(page.items.begin(), page.items.end(),
                                   [](const PageItem& item) { return item.text.startsWith(u"Compañía"); });
    ASSERT_NE(name, page.items.end());
    EXPECT_LE(name->rectMm.bottom(), header.topMm + header.heightMm + 1e-9);
    // What lay below the name across its width moved down with it, and with
    // it the rest of its row; the logo, beside the name from the top, stayed.
    const auto startingWith = [&page](const char* start) {
        return std::find_if(page.items.begin(), page.items.end(),
                            [start](const PageItem& item) { return item.text.startsWith(QString::fromUtf8(start)); });
    };
    const auto nit = startingWith("NIT:");
    ASSERT_NE(nit, page.items.end());
    EXPECT_NEAR(nit->rectMm.top(), name->rectMm.bottom(), 1e-9) << "the NIT starts where the name ends";
    // The grown header ends with its lowest object: the NIT keeps its 4 mm under the name, and no
    // space is added below it.
    EXPECT_NEAR(nit->rectMm.bottom(), header.topMm + header.heightMm, 1e-9);
    const auto pageNumber = startingWith("Página:");
    ASSERT_NE(pageNumber, page.items.end());
    EXPECT_NEAR(pageNumber->rectMm.top(), nit->rectMm.top(), 1e-9) << "on the NIT's row: moved with it";
    const auto logoOf = [](const Page& of) {
        return std::find_if(of.items.begin(), of.items.end(), [](const PageItem& item) { return item.kind == ObjectKind::Picture; });
    };
    // An unchanged sample gives the logo's usual place. Both pages are kept in variables because
    // logoOf returns iterators into them.
    SampleReport shortName(1);
    const Page usual = shortName.report.preparePages().front();
    ASSERT_NE(logoOf(page), page.items.end());
    ASSERT_NE(logoOf(usual), usual.items.end());
    EXPECT_EQ(logoOf(page)->rectMm, logoOf(usual)->rectMm) << "beside the name: not moved";
}

TEST(Report, ASummaryWhoseTextsFitUnderTheLastBandStaysOnItsPage)
{
    // Five detail bands leave 2.4 mm above the footer, so 2 mm texts stay on page 1 and 4 mm texts
    // need page 2. The summary's defined height of 10 mm fits in neither case, so it is the texts
    // that decide.
    for (const auto& [textHeightMm, pages] : {std::pair{2.0, 1}, std::pair{4.0, 2}}) {
        SCOPED_TRACE(textHeightMm);
        SampleReport sample(SampleReport::bandsPerPage);   // a full page: 2.4 mm left under the last band
        // Moving the texts to the top of the band makes their height the only room they need; at
        // their usual 2 mm offset even the small ones would not fit.
        for (Band& band : sample.report.definition().bands)
            if (band.kind == BandKind::Summary)
                for (ReportObject& object : band.objects)
                    object.rectMm = QRectF(object.rectMm.left(), 0, object.rectMm.width(), textHeightMm);
        const std::vector<Page> prepared = sample.report.preparePages();
        ASSERT_EQ(int(prepared.size()), pages);
        const Page& last = prepared.back();
        const auto summary = std::find_if(last.bands.begin(), last.bands.end(),
                                          [](const PlacedBand& band) { return band.kind == BandKind::Summary; });
        ASSERT_NE(summary, last.bands.end());
        const auto footer = std::find_if(last.bands.begin(), last.bands.end(),
                                         [](const PlacedBand& band) { return band.kind == BandKind::PageFooter; });
        for (const PageItem& item : last.items)
            EXPECT_TRUE(item.band != BandKind::Summary || item.rectMm.bottom() <= footer->topMm + 1e-9)
                << "nothing of it over the footer";
    }
}

TEST(Report, TheLogoIsScaledToFitAndCentredAndAnEmptyOneIsLeftOut)
{
    // Returns copies of the rectangles, so it can be called on a page that lives only for that
    // statement.
    const auto pictures = [](const Page& page) {
        std::vector<QRectF> rects;
        for (const PageItem& item : page.items)
            if (item.kind == ObjectKind::Picture)
                rects.push_back(item.rectMm);
        return rects;
    };
    SampleReport withLogo(0);
    const auto logo = pictures(withLogo.report.preparePages().front());
    ASSERT_EQ(logo.size(), 1u);
    // The scale is the smaller of 40/80 and 25/40, that is 0.5, giving 40 x 20 mm. The 5 mm left
    // in height are halved, so the logo starts 2.5 mm below the header's top.
    EXPECT_NEAR(logo[0].width(), 40, 1e-9);      // an 80 x 40 picture in a 40 x 25 frame
    EXPECT_NEAR(logo[0].height(), 20, 1e-9);
    EXPECT_NEAR(logo[0].top(), 10 + 2.5, 1e-9);

    SampleReport withoutLogo(0, QByteArray());
    EXPECT_TRUE(pictures(withoutLogo.report.preparePages().front()).empty());
}

TEST(Report, VariablesAnswerFromScriptThenCallbackThenDefinition)
{
    SampleReport sample(0);
    // The sample's callback does not answer for this name, so the 7 given here is what comes back.
    sample.report.addVariable(QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr"), 7);
    EXPECT_EQ(sample.report.variableValue(QStringLiteral("gSmCodEmpr")).toInt(), 7);
    EXPECT_EQ(sample.report.variableValue(QStringLiteral("gStNomProg")).toString(), QStringLiteral("ZNmDmov"));
    // The callback still answers ZNmDmov for this name; the script value has to win over it.
    sample.report.setScriptVariable(QStringLiteral("gStNomProg"), QStringLiteral("guion"));
    EXPECT_EQ(sample.report.variableValue(QStringLiteral("gStNomProg")).toString(), QStringLiteral("guion"));
    // Two variables were added under the first category, yet it is listed once; the leading blanks
    // are part of the names.
    EXPECT_EQ(sample.report.categories(), (QStringList{QStringLiteral(" Globales"), QStringLiteral(" Reporte")}));
    EXPECT_THROW(sample.report.variableValue(QStringLiteral("gStNoExiste")), ReportError);
}

TEST(Report, UnknownNamesInTextsAreErrors)
{
    // One case for each kind of name: a variable, a data set, a field of a known data set and a
    // counted band.
    for (const char* text : {"[gStNoExiste]", "[Otra.\"CAMPO\"]", "[Movs.\"NO_HAY\"]", "[COUNT(OtraBanda)]"}) {
        SCOPED_TRACE(text);
        SampleReport sample(1);
        // The footer's user text, so the error has to come out of a band that is not tied to any
        // record.
        sample.report.definition().bands[4].objects[1].text = QString::fromUtf8(text);
        EXPECT_THROW(sample.report.preparePages(), ReportError);
    }
}

TEST(Report, ASinkThatStopsEndsPreparing)
{
    SampleReport sample(30);
    int pages = 0;
    // The sink accepts page 1 and refuses page 2. The report would have 7 pages, so a count of 2
    // shows that no page follows a refusal.
    EXPECT_FALSE(sample.report.prepare([&pages](Page&&) { return ++pages < 2; }));
    EXPECT_EQ(pages, 2);
}

// A source told when the master band's walk starts and ends.
class WalkRecorder : public MemoryDataSource {
public:
    WalkRecorder() : MemoryDataSource(QStringLiteral("Datos"), {QStringLiteral("VALOR")})
    {
        // Eighty bands of 10 mm need several pages, so a sink that refuses the first one stops the
        // walk partway.
        for (int i = 0; i < 80; ++i)
            append({i});
    }
    void walkStarted() override { events << QStringLiteral("inicio"); }
    void walkEnded() override { events << QStringLiteral("fin"); }
    void first() override
    {
        // Noted before the base class moves to the first record; that call must stay or the walk
        // would not be reset.
        events << QStringLiteral("primero");
        MemoryDataSource::first();
    }
    QStringList events;
};

TEST(Report, TheMasterSourceIsToldWhenItsWalkStartsAndEndsEvenWhenPreparingStops)
{
    WalkRecorder data;
    Report report;
    report.definition() = {QStringLiteral("frxPrueba"), {},
                           {{BandKind::MasterData, QStringLiteral("MasterData1"), 10, false, QStringLiteral("Datos"),
                             {{.rectMm = QRectF(0, 0, 50, 4), .text = QStringLiteral("[Datos.\"VALOR\"]")}}, {}}}};
    // The report keeps using this very object, as the events show, so data is declared first and
    // outlives it.
    report.addDataSource(data);
    report.preparePages();
    // A single "primero" means the records are walked once; the band's text asks for no page
    // total.
    EXPECT_EQ(data.events, (QStringList{"inicio", "primero", "fin"}));

    data.events.clear();
    // The end must be reported even though the first page is already refused.
    EXPECT_FALSE(report.prepare([](Page&&) { return false; }));
    EXPECT_EQ(data.events, (QStringList{"inicio", "primero", "fin"}));
}

} // namespace
