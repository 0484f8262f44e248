// The movement report on the page model: the movement block line by line,
// the nature, type and state texts, the employee's name, the company header,
// the variables, the count and the page breaks of a long selection.
#include "tests/data/MovementFixture.h"

#include "platform/rtl/FormatSettings.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <algorithm>
#include <tuple>

// Readable failures: texts as text, not as arrays of UTF-16 units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace report;
using movement_fixture::MovementFixture;
using movement_fixture::movementRow;

namespace {

constexpr qreal marginMm = 10;
// Letter height less the bottom margin and the 4 mm footer: 279.4 - 10 - 4 = 265.4 mm from the top
// of the paper. No movement block may reach below it.
constexpr qreal footerTopMm = 279.4 - marginMm - 4;

// The pointers lead into page.bands, so the page must outlive the result; keep it in a variable
// before storing what this returns.
std::vector<const PlacedBand*> bandsOf(const Page& page, BandKind kind)
{
    std::vector<const PlacedBand*> result;
    for (const PlacedBand& band : page.bands)
        if (band.kind == kind)
            result.push_back(&band);
    return result;
}

// The texts of one line of a band, left to right: the items whose top is
// topInBandMm below the band's top.
QStringList lineOf(const Page& page, const PlacedBand& band, qreal topInBandMm)
{
    std::vector<const PageItem*> items;
    for (const PageItem& item : page.items)
        if (item.kind == ObjectKind::Text && item.band == band.kind &&
            qAbs(item.rectMm.top() - band.topMm - topInBandMm) < 1e-6)
            items.push_back(&item);
    std::sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) { return a->rectMm.left() < b->rectMm.left(); });
    QStringList texts;
    for (const PageItem* item : items)
        texts.append(item->text);
    return texts;
}

// One line of every movement block of the report, in print order.
std::vector<QStringList> detailLines(const std::vector<Page>& pages, qreal topInBandMm)
{
    // Holds one entry per printed movement, across page breaks, so its size is the number of
    // blocks and entry i is the movement printed in position i.
    std::vector<QStringList> lines;
    for (const Page& page : pages)
        for (const PlacedBand* band : bandsOf(page, BandKind::MasterData))
            lines.push_back(lineOf(page, *band, topInBandMm));
    return lines;
}

// The text printed right after a label on its line.
QString valueAfter(const QStringList& line, const QString& label)
{
    // The label must equal a whole item, colon included. An item with an empty text still counts
    // as a value and returns an empty string; only a label or item that is absent fails. The
    // failure has to be recorded here, because the empty result returned afterwards would compare
    // equal to an expected empty text.
    const qsizetype at = line.indexOf(label);
    if (at < 0 || at + 1 >= line.size()) {
        ADD_FAILURE() << "no value after " << label.toStdString() << " in " << line.join(u'|').toStdString();
        return {};
    }
    return line.at(at + 1);
}

// Uses the default locale and two decimals, so 1234567.891 is expected rounded to .89 with the
// machine's own separators.
QString amount(double value)
{
    return QLocale().toString(value, 'f', 2);
}

TEST(RptNmDmovs, PrintsEveryLineOfTheMovementBlockInItsColumns)
{
    MovementFixture fixture;
    const std::vector<Page> pages = fixture.report.frxRptNmDmovs.preparePages();
    // Taken from the format settings rather than written out, so the expected date follows
    // whatever short format is configured.
    const QString date = QDate(2024, 3, 15).toString(rtl::formatSettings().shortDateFormat);

    // Each entry pairs a line's distance from the top of the block with all its texts from left to
    // right. Trailing blanks are intended: padded fields print with their padding, as in "CC-310"
    // filled up to sixteen characters.
    const struct { qreal top; QStringList texts; } lines[] = {
        {2, {"Identificación", "79123456", "Empleado", "Ana María Peña Muñoz"}},
        {6, {"Concepto:", "120", "Concepto 120", "Fecha:", date, "Valor:", amount(1234567.891)}},
        {10, {"Cuenta Contable:", "51050601        ", "Cuenta 51050601"}},
        {14, {"Centro de Costo:", "CC-310          ", "Centro de costo CC-310"}},
        {18, {"Sucursal:", "41", "SUC-MED        ", "Sucursal SUC-MED", "Estado:", "Pendiente"}},
        {22, {"Proyecto:", "52", "PRY-TUNEL      ", "Proyecto PRY-TUNEL", "Naturaleza:", "Crédito"}},
        {26, {"Area:", "AR-OBRAS       ", "63", "Área AR-OBRAS", "Tipo:", "Nómina"}},
        {30, {"Tercero:", "8600123", "Tercero 8600123", "Relacionado:", QStringLiteral("Cooperativa Señal").leftJustified(40)}},
        {34, {"Descripción:", QStringLiteral("Bonificación año 2024").leftJustified(40)}},
        {38, {"Referencia:", "REF-Ñ-77"}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.top);
        // Comparing with a list of exactly one line also fails if the single movement is printed
        // twice or not at all.
        EXPECT_EQ(detailLines(pages, line.top), std::vector<QStringList>{line.texts});
    }
}

TEST(RptNmDmovs, NatureTypeAndStateCodesGiveTheirTextsAndAnyOtherCodeNothing)
{
    // Beside the known codes, each field gets values that must print nothing. Lower-case "c" and
    // "n" show that case matters, and "NA" that a longer code is not matched by its first letter.
    const struct { const char* field; const char* label; QStringList codes; QStringList texts; } cases[] = {
        {"NAT_TRAN", "Naturaleza:", {"D", "C", "", "X", "c"}, {"Débito", "Crédito", "", "", ""}},
        {"TIP_APLI", "Tipo:", {"N", "A", "P", "S", "O", "", "n", "NA"},
         {"Nómina", "Parafiscales", "Provisiones", "Seguridad Social", "", "", "", ""}},
        {"EST_MOVI", "Estado:", {"S", "N", "", "I"}, {"Imputado", "Pendiente", "", ""}},
    };
    const qreal lineTop[] = {22, 26, 18};
    for (size_t c = 0; c < std::size(cases); ++c) {
        const auto& test = cases[c];
        SCOPED_TRACE(test.field);
        MovementFixture fixture;
        QList<QVariantList> rows;
        // An empty code is stored as an invalid QVariant, not as an empty string, so that case
        // stands for a field without a value. One movement is made per code, which keeps codes,
        // rows and printed lines in the same order.
        for (const QString& code : test.codes)
            rows.append(movementRow({{QString::fromLatin1(test.field), code.isEmpty() ? QVariant() : QVariant(code)}}));
        fixture.openMovements(rows);
        const auto lines = detailLines(fixture.report.frxRptNmDmovs.preparePages(), lineTop[c]);
        // The loop below indexes lines by code, so a missing block must end the test. The eight
        // type codes take two pages at five blocks a page, and detailLines joins them.
        ASSERT_EQ(qsizetype(lines.size()), test.codes.size());
        for (int i = 0; i < test.codes.size(); ++i) {
            SCOPED_TRACE(test.codes[i].toStdString());
            EXPECT_EQ(valueAfter(lines[i], QString::fromUtf8(test.label)), test.texts[i]);
        }
    }
}

TEST(RptNmDmovs, TheEmployeeNameIsGivenNamesAndSurnamesTrimmedWithOneSpace)
{
    MovementFixture fixture;
    fixture.openMovements({movementRow(), movementRow({{QStringLiteral("COD_EMPL"), 52000111.0}})});
    const auto lines = detailLines(fixture.report.frxRptNmDmovs.preparePages(), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(valueAfter(lines[0], QStringLiteral("Empleado")), QStringLiteral("Ana María Peña Muñoz"));
    // The leading blank is expected: the parts are trimmed before they are joined, not the joined
    // name, so with nothing ahead of the surnames the separating space remains.
    EXPECT_EQ(valueAfter(lines[1], QStringLiteral("Empleado")), QStringLiteral(" Gómez Ríos"));
}

TEST(RptNmDmovs, AnEmptySelectionPrintsOnePageWithHeadersSummaryCountZeroAndFooter)
{
    MovementFixture fixture;
    // The list type is spelled out because openMovements({}) would select the overload that takes
    // a count.
    fixture.openMovements(QList<QVariantList>());
    const std::vector<Page> pages = fixture.report.frxRptNmDmovs.preparePages();
    ASSERT_EQ(pages.size(), 1u);
    std::vector<BandKind> kinds;
    for (const PlacedBand& band : pages[0].bands)
        kinds.push_back(band.kind);
    // The whole sequence is compared, so a movement block printed for an empty selection would
    // fail, as would a summary placed after the footer.
    EXPECT_EQ(kinds, (std::vector<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Summary,
                                            BandKind::PageFooter}));
    EXPECT_EQ(lineOf(pages[0], *bandsOf(pages[0], BandKind::Summary)[0], 2),
              (QStringList{"Número de Registros de Detalle:", "0"}));
}

TEST(RptNmDmovs, WalksTheWholeSelectionInItsOrderFromTheFirstRecord)
{
    MovementFixture fixture;
    // Deliberately unsorted, so a report that sorted by employee, or ran backwards, would not give
    // the expected 3, 1, 4, 2.
    const double employees[] = {3, 1, 4, 2};
    QList<QVariantList> rows;
    for (double employee : employees)
        rows.append(movementRow({{QStringLiteral("COD_EMPL"), employee}}));
    fixture.openMovements(rows);
    // If printing started at the current record instead of the first, 3 and 1 would be lost and
    // the summary would not say 4.
    fixture.movements.SetRecNo(3);   // the clerk stands on a later movement

    const std::vector<Page> pages = fixture.report.frxRptNmDmovs.preparePages();
    ASSERT_EQ(pages.size(), 1u);
    QStringList printed;
    for (const QStringList& line : detailLines(pages, 2))
        printed.append(valueAfter(line, QStringLiteral("Identificación")));
    EXPECT_EQ(printed, (QStringList{"3", "1", "4", "2"}));
    const auto summary = bandsOf(pages[0], BandKind::Summary);
    ASSERT_EQ(summary.size(), 1u);
    // The second text of the summary line is the count. If the line is shorter, value(1) returns
    // an empty string and the comparison fails without reading out of range.
    EXPECT_EQ(lineOf(pages[0], *summary[0], 2).value(1), QStringLiteral("4"));
    EXPECT_TRUE(fixture.movements.Active());   // the report leaves it open

    fixture.openMovements({movementRow()});   // a narrower filter: the next run starts afresh
    const std::vector<Page> again = fixture.report.frxRptNmDmovs.preparePages();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(detailLines(again, 2).size(), 1u);
    // A count carried over from the run before would show 5 here.
    EXPECT_EQ(lineOf(again[0], *bandsOf(again[0], BandKind::Summary).at(0), 2).value(1), QStringLiteral("1"));
}

TEST(RptNmDmovs, ALongSelectionBreaksPagesWithoutCuttingABand)
{
    MovementFixture fixture;
    // Must not be a multiple of five: the check of the last page uses the remainder, here 1, and a
    // remainder of 0 would be wrong for a full page.
    const int movements = 301;
    fixture.openMovements(movements);
    const std::vector<Page> pages = fixture.report.frxRptNmDmovs.preparePages();

    // That leaves 222.4 mm, so a block may take up to 44.48 mm for five to fit. Changing the
    // height of the block or the headers means working this number out again.
    constexpr int detailsPerPage = 5;   // 259.4 mm of body less 33 of headers and 4 of footer
    // Division rounded up: (301 + 4) / 5 = 61 pages.
    ASSERT_EQ(int(pages.size()), (movements + detailsPerPage - 1) / detailsPerPage);
    int details = 0;
    int summaries = 0;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        // The last page need not hold more than its headers, a movement, the summary and the
        // footer; three bands are the least that makes the indexing below meaningful.
        ASSERT_GE(page.bands.size(), 3u);
        EXPECT_EQ(page.bands[0].kind, BandKind::PageHeader);
        EXPECT_EQ(page.bands[1].kind, BandKind::ColumnHeader);
        EXPECT_EQ(page.bands.back().kind, BandKind::PageFooter);
        EXPECT_DOUBLE_EQ(page.bands.back().topMm, footerTopMm);
        // Checks that a block which does not fit moves to the next page whole instead of running
        // into the footer.
        for (const PlacedBand* band : bandsOf(page, BandKind::MasterData))
            EXPECT_LE(band->topMm + band->heightMm, footerTopMm + 1e-6);
        const auto perPage = int(bandsOf(page, BandKind::MasterData).size());
        EXPECT_EQ(perPage, page.number < int(pages.size()) ? detailsPerPage : movements % detailsPerPage);
        details += perPage;
        summaries += int(bandsOf(page, BandKind::Summary).size());
        // On this header line the NIT comes first and the page number second, hence value(1). It
        // also ties the printed number to the page's own.
        EXPECT_EQ(lineOf(page, page.bands[0], 8).value(1), QStringLiteral("Página: %1").arg(page.number));
    }
    EXPECT_EQ(details, movements);
    EXPECT_EQ(summaries, 1);
    EXPECT_FALSE(bandsOf(pages.back(), BandKind::Summary).empty());
}

TEST(RptNmDmovs, EveryFooterNamesTheProgramAndTheUser)
{
    MovementFixture fixture;
    fixture.openMovements(12);
    const std::vector<Page> pages = fixture.report.frxRptNmDmovs.preparePages();
    // Twelve movements split 5, 5 and 2, which gives a first, a middle and a last page to check.
    ASSERT_EQ(pages.size(), 3u);
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        const QStringList footer = lineOf(page, page.bands.back(), 0);
        // Stops before the texts are indexed. The program's text is compared only by its
        // beginning, so more may follow it.
        ASSERT_EQ(footer.size(), 4);
        EXPECT_TRUE(footer[0].startsWith(QStringLiteral("ZelvaR: ZNmDmov")));
        EXPECT_EQ(footer[1], QStringLiteral("Usuario: ADMIN"));
    }
}

TEST(RptNmDmovs, TheHeaderShowsTheReportedCompanyWithoutMovingTheCompanyList)
{
    MovementFixture fixture;
    // Prepares the report anew at each call, so it picks up the company set at that moment. The
    // tuple holds its own copies of the texts, because the page and the band reference end with
    // the lambda.
    const auto header = [&] {
        const Page page = fixture.report.frxRptNmDmovs.preparePages().front();
        const PlacedBand& band = page.bands[0];
        const auto logos = std::count_if(page.items.begin(), page.items.end(),
                                         [](const PageItem& item) { return item.kind == ObjectKind::Picture; });
        return std::make_tuple(lineOf(page, band, 3), lineOf(page, band, 8).value(0), lineOf(page, band, 12).value(0),
                               int(logos));
    };

    const auto [name, nit, title, logos] = header();
    EXPECT_EQ(name, QStringList{QStringLiteral("Compañía Andina de Señales").leftJustified(60)});
    EXPECT_EQ(nit, QStringLiteral("NIT: 900.123.456-7  "));
    EXPECT_EQ(title, QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"));
    EXPECT_EQ(logos, 1);
    // The report printed company 2, yet the list still stands on its first record, so looking up
    // the company did not move the cursor that others share.
    EXPECT_EQ(fixture.companies.RecNo(), 1);

    fixture.company = 1;   // no logo: the header prints without a picture
    const auto [otherName, otherNit, otherTitle, otherLogos] = header();
    EXPECT_EQ(otherName, QStringList{QStringLiteral("Otra Empresa Ltda.").leftJustified(60)});
    EXPECT_EQ(otherLogos, 0);
}

TEST(RptNmDmovs, GetValueAnswersItsSevenNamesExactlyAndLeavesOthersAlone)
{
    MovementFixture fixture;
    fixture.openMovements({movementRow({{QStringLiteral("NAT_TRAN"), QStringLiteral("D")},
                                        {QStringLiteral("TIP_APLI"), QStringLiteral("S")},
                                        {QStringLiteral("EST_MOVI"), QStringLiteral("S")}})});
    // The last three names must stay unanswered: one differs in case, one is no known variable,
    // and one has a trailing blank. Their expected value is an invalid QVariant, which is what the
    // call was given.
    const struct { const char* name; QVariant value; } cases[] = {
        {"gStDateFormat", rtl::formatSettings().shortDateFormat},
        {"gSmCodEmpr", 2},
        {"gStCodUsua", QStringLiteral("ADMIN")},
        {"gStNomProg", QStringLiteral("ZNmDmov")},
        {"gStNatTran", QStringLiteral("D")},
        {"gStTipApli", QStringLiteral("S")},
        {"gStEstMovi", QStringLiteral("S")},
        {"gstcodusua", QVariant()},
        {"gStNombreEmple", QVariant()},
        {"gStCodUsua ", QVariant()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh value for each case, so an answer left from the name before cannot pass for this
        // one.
        QVariant value;
        fixture.report.frxRptNmDmovsGetValue(QString::fromLatin1(test.name), value);
        EXPECT_EQ(value, test.value);
        // QVariant's comparison may convert between number types, so equality alone would accept
        // the company number as another integer type; the type is therefore compared as well.
        EXPECT_EQ(value.typeId(), test.value.typeId());
    }
    fixture.user = QStringLiteral("OTRO");   // read at every call, not kept
    QVariant value;
    fixture.report.frxRptNmDmovsGetValue(QStringLiteral("gStCodUsua"), value);
    EXPECT_EQ(value, QStringLiteral("OTRO"));
}

TEST(RptNmDmovs, DeclaresTheVariablesOfBothCategories)
{
    MovementFixture fixture;
    QStringList declared;
    for (const ReportVariable& variable : fixture.report.frxRptNmDmovs.variables())
        declared.append(variable.category + u'/' + variable.name);
    // The blank before each category is part of its name, and the order counts as well: a variable
    // added, dropped or moved changes this list.
    EXPECT_EQ(declared, (QStringList{" Globales/gStCodUsua", " Globales/gStDateFormat", " Globales/gStNomProg",
                                     " Reporte/gSmCodEmpr", " Reporte/gStNatTran", " Reporte/gStTipApli",
                                     " Reporte/gStEstMovi"}));
}

} // namespace
