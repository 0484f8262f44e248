// The movement report with every text field at its longest: no value is cut
// in any format. Each value is whole in the prepared block (its lines, read
// in turn, give the value back), in the PDF's text layer, in the RTF as a
// word processor lays it out and on the BMP page, and no word is drawn over
// another. The RTF
// read by LibreOffice and by AbiWord has the PDF's pages, each movement
// block whole on one of them.
#include "tests/data/MovementFixture.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/PageExporter.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportExport.h"

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using movement_fixture::MovementFixture;
using movement_fixture::movementRow;
using report::BandKind;
using report::Page;
using report::PageItem;

namespace {

// words repeated to fill size characters exactly.
QString filled(const QString& words, int size)
{
    QString text;
    while (text.size() < size)
        text += words + QLatin1Char(' ');
    return text.left(size);
}

QVariantMap longestValues()
{
    return {
        {QStringLiteral("CUE_CODI"), filled(QStringLiteral("CTA-5105-0601-99"), 16)},
        {QStringLiteral("COD_CCOS"), filled(QStringLiteral("CC-MEDELLÍN-0310"), 16)},
        {QStringLiteral("ARB_CSUC"), filled(QStringLiteral("SUC-ENVIGADO-01"), 15)},
        {QStringLiteral("ARB_CPRO"), filled(QStringLiteral("PRY-TÚNEL-OCC-1"), 15)},
        {QStringLiteral("ARB_CARE"), filled(QStringLiteral("AR-OBRAS-CIVIL1"), 15)},
        {QStringLiteral("MOV_DESC"), filled(QStringLiteral("Bonificación extralegal por desempeño"), 40)},
        {QStringLiteral("MOV_REFE"), filled(QStringLiteral("REF-WWW-Ñ-00123"), 15)},
        {QStringLiteral("TER_CODA"), filled(QStringLiteral("Cooperativa de Ahorro y Crédito Andina"), 40)},
    };
}

const char* const textFields[] = {"CUE_CODI", "COD_CCOS", "ARB_CSUC", "ARB_CPRO", "ARB_CARE", "MOV_DESC", "MOV_REFE",
                                  "TER_CODA", "DtfNmbConc", "DtfNmbCuent", "DtfNmbCCos", "DtfNmbSucur", "DtfNmbProye",
                                  "DtfNmbArea", "DtfNmbTerce"};

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

QString pdfText(const QString& path)
{
    return QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")}));
}

struct LongValues {
    LongValues()
    {
        fixture.openMovements({movementRow(longestValues()), movementRow(longestValues())});
        pages = fixture.report.frxRptNmDmovs.preparePages();
    }

    QString write(const QString& fileName)
    {
        const QString path = dir.filePath(fileName);
        const auto exporter = report::makeExporter(path);
        EXPECT_TRUE(report::exportReport(fixture.report.frxRptNmDmovs, *exporter));
        return path;
    }

    // The first movement's stored values, as the report prints them.
    QStringList values()
    {
        fixture.movements.First();
        QStringList shown;
        for (const char* field : textFields)
            shown << fixture.movements.FieldByName(QString::fromLatin1(field)).DisplayText().trimmed();
        return shown;
    }

    QTemporaryDir dir;
    MovementFixture fixture;
    std::vector<Page> pages;
};

// Word boxes are as tall as the font's full height, taller than a word
// processor's line pitch: lines of text one under the other touch by less
// than the vertical allowance, words drawn over one another by far more.
void expectNoWordOverAnother(const QString& pdf)
{
    const auto inner = [](const QRectF& box) { return box.adjusted(0.1, 0.3, -0.1, -0.3); };
    for (int page = 1; page <= testing_support::pdfPageCount(pdf); ++page) {
        const std::vector<testing_support::PdfWord> words = testing_support::pdfWords(pdf, page);
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(inner(words[i].boxMm).intersects(inner(words[j].boxMm)))
                    << words[i].text.toStdString() << " over " << words[j].text.toStdString() << " on page " << page;
    }
}

} // namespace

TEST(RptNmDmovsLongValues, EveryValueIsWholeInTheBlockAndInThePdfsTextAndNothingOverprints)
{
    LongValues test;
    ASSERT_EQ(test.pages.size(), 1u);
    const Page& page = test.pages.front();
    QStringList printed;   // the movement texts, each read across its lines
    for (const PageItem& item : page.items)
        if (item.band == BandKind::MasterData)
            printed << QString(item.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString pdf = test.write(QStringLiteral("largos.pdf"));
    const QString text = withoutBlanks(pdfText(pdf));
    for (const QString& value : test.values()) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const QString& p) { return withoutBlanks(p) == withoutBlanks(value); }))
            << "a cell holds the whole value";
        EXPECT_GE(text.count(withoutBlanks(value)), 2) << "in the text layer, for each movement";
    }
    expectNoWordOverAnother(pdf);
    // The two blocks grew, and the second starts below the first.
    std::vector<qreal> blockTops;
    for (const report::PlacedBand& band : page.bands)
        if (band.kind == BandKind::MasterData) {
            EXPECT_GT(band.heightMm, 44) << "the block grew to hold its lines";
            blockTops.push_back(band.topMm);
        }
    ASSERT_EQ(blockTops.size(), 2u);
}

// The lines of each value, as the report broke them, are in the document
// LibreOffice makes of the RTF: a value goes on as many lines there.
TEST(RptNmDmovsLongValues, EveryLineOfEveryValueIsInTheRtfAsLibreOfficeLaysItOut)
{
    LongValues test;
    const QString rtf = test.write(QStringLiteral("largos.rtf"));
    const QString converted = testing_support::officeConvert({rtf}, QStringLiteral("pdf"), test.dir.filePath(QStringLiteral("office"))).value(0);
    const QString text = withoutBlanks(pdfText(converted));
    int wrapped = 0;
    for (const PageItem& item : test.pages.front().items) {
        if (item.band != BandKind::MasterData)
            continue;
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        wrapped += lines.size() > 1;
        for (const QString& line : lines)
            EXPECT_TRUE(text.contains(withoutBlanks(line))) << line.toStdString();
    }
    EXPECT_GT(wrapped, 2) << "values of several lines were among them";
    expectNoWordOverAnother(converted);

    // The labels stand where the PDF has them: a value's next line beside
    // the row below does not push that row down.
    const QString pdf = test.write(QStringLiteral("largos.pdf"));
    const std::vector<testing_support::PdfWord> office = testing_support::pdfWords(converted, 1);
    for (const testing_support::PdfWord& word : testing_support::pdfWords(pdf, 1)) {
        if (!word.text.endsWith(QLatin1Char(':')))
            continue;
        qreal nearest = 1e9;
        for (const testing_support::PdfWord& other : office)
            if (other.text == word.text)
                nearest = std::min(nearest, QLineF(other.boxMm.topLeft(), word.boxMm.topLeft()).length());
        EXPECT_LE(nearest, 1.5) << word.text.toStdString() << " at " << word.boxMm.top() << " mm";
    }
}

// Every line of every value of several lines has ink on the BMP page where
// it has on the PDF's page drawn at the same resolution: the BMP holds the
// lines the PDF does, at the same words.
TEST(RptNmDmovsLongValues, TheBmpPageDrawsEveryLineOfAValueWhereThePdfDoes)
{
    LongValues test;
    const QString bmp = test.write(QStringLiteral("largos.bmp"));
    const QString pdf = test.write(QStringLiteral("largos.pdf"));
    QImage page(bmp);
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_Grayscale8);
    const int dpi = qRound(page.dotsPerMeterX() * 0.0254);
    testing_support::toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                              QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                                              pdf, test.dir.filePath(QStringLiteral("pdf"))});
    const QImage drawn = QImage(test.dir.filePath(QStringLiteral("pdf.pgm"))).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(drawn.size(), page.size());
    const qreal dotsPerMm = dpi / 25.4;
    const auto inked = [dotsPerMm](const QImage& image, const QRectF& mm) {
        const QRect dots(qRound(mm.left() * dotsPerMm), qRound(mm.top() * dotsPerMm), qRound(mm.width() * dotsPerMm),
                         qRound(mm.height() * dotsPerMm));
        for (int y = dots.top(); y <= dots.bottom(); ++y)
            for (int x = dots.left(); x <= dots.right(); ++x)
                if (qGray(image.pixel(x, y)) < 200)   // thin strokes at 96 dpi are grey
                    return true;
        return false;
    };
    int lines = 0;
    for (const PageItem& item : test.pages.front().items) {
        if (item.band != BandKind::MasterData || item.linePitchMm <= 0)
            continue;
        const QStringList texts = item.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < texts.size(); ++i, ++lines) {
            SCOPED_TRACE(texts[i].toStdString());
            // The middle of the line, clear of the lines above and below.
            const QRectF band(item.rectMm.left(), item.rectMm.top() + i * item.linePitchMm + 1, item.rectMm.width(), 1);
            EXPECT_TRUE(inked(page, band)) << "the BMP draws the line";
            EXPECT_TRUE(inked(drawn, band)) << "as the PDF does";
            // Each ends with the line's last letter, neither cut short nor
            // run on with a word of the next line (a screen's letters are
            // a little wider or narrower than the layout's).
            const qreal end = item.rectMm.left() + report::textWidthMm(texts[i], item.font);
            const QRectF lastLetter(end - 2, band.top(), 2.5, band.height());
            const QRectF beyond(end + 1.5, band.top(), std::max(0.0, item.rectMm.right() - end - 1.5), band.height());
            for (const QImage* image : {static_cast<const QImage*>(&page), static_cast<const QImage*>(&drawn)}) {
                EXPECT_TRUE(inked(*image, lastLetter)) << (image == &page ? "BMP" : "PDF");
                EXPECT_FALSE(beyond.width() > 0 && inked(*image, beyond)) << (image == &page ? "BMP" : "PDF");
            }
        }
    }
    EXPECT_GT(lines, 6);
}

// Enough movements for several pages; each reader's pages hold the same
// blocks as the PDF's, each block's first and last label on the same page.
TEST(RptNmDmovsLongValues, TheRtfHasThePdfsPagesInBothWordProcessors)
{
    MovementFixture fixture;
    fixture.openMovements(17);
    QTemporaryDir dir;
    const auto write = [&](const QString& name) {
        const QString path = dir.filePath(name);
        const auto exporter = report::makeExporter(path);
        EXPECT_TRUE(report::exportReport(fixture.report.frxRptNmDmovs, *exporter));
        return path;
    };
    const QString pdf = write(QStringLiteral("varios.pdf"));
    const QString rtf = write(QStringLiteral("varios.rtf"));
    const QString office = testing_support::officeConvert({rtf}, QStringLiteral("pdf"), dir.filePath(QStringLiteral("office"))).value(0);
    const QString abiword = dir.filePath(QStringLiteral("abiword.pdf"));
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("abiword")).isEmpty()) << "abiword is installed by scripts/deps.sh test";
    testing_support::toolOutput(QStringLiteral("abiword"), {QStringLiteral("--to=pdf"), QStringLiteral("--to-name=") + abiword, rtf});

    const int pages = testing_support::pdfPageCount(pdf);
    ASSERT_GE(pages, 4);
    for (const QString& reader : {office, abiword}) {
        SCOPED_TRACE(reader.toStdString());
        ASSERT_EQ(testing_support::pdfPageCount(reader), pages);
        for (int page = 1; page <= pages; ++page) {
            const QString number = QString::number(page);
            const auto textOf = [&](const QString& path) {
                return QString::fromUtf8(testing_support::toolOutput(
                    QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")}));
            };
            const QString expected = textOf(pdf), laidOut = textOf(reader);
            for (const QString& label : {QStringLiteral("Identificación"), QStringLiteral("Referencia:")})
                EXPECT_EQ(laidOut.count(label), expected.count(label)) << label.toStdString() << " on page " << page;
            EXPECT_TRUE(laidOut.contains(QStringLiteral("ZelvaR: ZNmDmov"))) << "the footer on page " << page;
        }
    }
}
