// The movement report written to PDF, RTF and BMP files and read back with
// the readers a clerk's machine has: accented labels and values intact.
#include "tests/data/MovementFixture.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/BmpExporter.h"
#include "platform/report/PageExporter.h"
#include "platform/report/ReportExport.h"

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using movement_fixture::MovementFixture;
using movement_fixture::movementRow;

namespace {

// Five movements fill the first page; the sixth and the summary go on the second.
constexpr int movementCount = 6;

// Texts that both the PDF and the converted RTF must give back whole. The amount is formatted with
// the default locale, so its separators follow the machine: 1234567.891 becomes 1,234,567.89 in an
// English locale.
QStringList expectedTexts()
{
    return {QStringLiteral("Compañía Andina de Señales"), QStringLiteral("NIT: 900.123.456-7"),
            QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"), QStringLiteral("Identificación"),
            QStringLiteral("Ana María Peña Muñoz"), QStringLiteral("Descripción:"), QStringLiteral("Bonificación año 2024"),
            QStringLiteral("Crédito"), QStringLiteral("Nómina"), QStringLiteral("Centro de costo CC-310"),
            QStringLiteral("Número de Registros de Detalle:"), QStringLiteral("ZelvaR: ZNmDmov"),
            QStringLiteral("Usuario: ADMIN"), QLocale().toString(1234567.891, 'f', 2)};
}

struct Export {
    Export()
    {
        // Six equal rows are enough: the count of a label, not its value, shows that each movement
        // was printed.
        QList<QVariantList> rows(movementCount, movementRow());
        fixture.openMovements(rows);
    }

    // Exports the fixture's report into the temporary directory and returns the full path. Only
    // the path goes to makeExporter, so the file name is all that differs between a PDF, an RTF
    // and a BMP export. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    QString write(const QString& fileName)
    {
        const QString path = dir.filePath(fileName);
        const auto exporter = report::makeExporter(path);
        EXPECT_TRUE(report::exportReport(fixture.report.frxRptNmDmovs, *exporter));
        return path;
    }

    void expectTexts(const QString& text)
    {
        for (const QString& expected : expectedTexts())
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        // The label stands once in a movement block, so six hits mean that the blocks of both
        // pages reached the text, not just those of the first.
        EXPECT_EQ(text.count(QStringLiteral("Identificación")), movementCount);
    }

    // Removed with the struct, so a path returned by write is good only while its Export lives.
    QTemporaryDir dir;
    MovementFixture fixture;
};

TEST(RptNmDmovsExport, PdfTextReadsBackWithItsAccents)
{
    Export test;
    const QString path = test.write(QStringLiteral("movimientos.pdf"));
    // The final "-" sends the text to standard output, where toolOutput picks it up; -layout keeps
    // words that share a printed line together, so texts of several words can be found.
    test.expectTexts(QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})));
    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // The line feed right after the name makes this an exact ending: a title with anything visible
    // after the company name fails.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Movimiento Detallado Contable - Compañía Andina de Señales\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+ADMIN\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+\\S"))));
}

// The two files are written at different moments, so the printed time of
// day is matched by its shape, not its digits.
QString matchingKey(const QString& word)
{
    // Anchored at both ends: 9:05 and 13:45:10 both become the same key, while a word that merely
    // contains a time keeps its own text. Static because the function runs for each pair of words
    // compared.
    static const QRegularExpression timeOfDay(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    return timeOfDay.match(word).hasMatch() ? QStringLiteral("hh:mm:ss") : word;
}

// The heights of the first page's rules: rows of pixels dark across more
// than half the page, in millimetres from its top.
std::vector<qreal> rulesMm(const QString& pdf)
{
    constexpr int dotsPerInch = 300;
    // Renders page 1 alone to standard output. The conversion to Grayscale8 gives one byte per
    // pixel, which the scan below relies on when it indexes a line by x. If nothing decodes, the
    // image is null and the result is an empty list.
    const QImage page = QImage::fromData(testing_support::toolOutput(QStringLiteral("pdftoppm"),
                                                                     {QStringLiteral("-r"), QString::number(dotsPerInch),
                                                                      QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                                      QStringLiteral("1"), QStringLiteral("-gray"), pdf}))
                            .convertToFormat(QImage::Format_Grayscale8);
    std::vector<qreal> rules;
    int ruleTop = -1;
    // Runs one row past the bottom on purpose: that row counts no dark dots, so a rule touching
    // the page's edge is still closed and recorded.
    for (int y = 0; y <= page.height(); ++y) {
        int darkDots = 0;
        for (int x = 0; y < page.height() && x < page.width(); ++x)
            darkDots += page.constScanLine(y)[x] < 128;
        const bool dark = darkDots > page.width() / 2;
        if (dark && ruleTop < 0)
            ruleTop = y;
        if (!dark && ruleTop >= 0) {
            // ruleTop is the first dark row and y the first light one after it, so their mean is
            // the rule's centre. Rows 300 to 302 end at y = 303 and give 301.5 dots, or about
            // 25.53 mm at 300 dots per inch.
            rules.push_back((ruleTop + y) / 2.0 * 25.4 / dotsPerInch);
            ruleTop = -1;
        }
    }
    return rules;
}

// The words and rules of the first page where LibreOffice lays the RTF out
// and where the PDF has them: the same page within a millimetre and a half.
TEST(RptNmDmovsExport, RtfOpensInAWordProcessorAsThePdfsPages)
{
    Export test;
    const QString pdf = test.write(QStringLiteral("movimientos.pdf"));
    const QString rtf = test.write(QStringLiteral("movimientos.rtf"));
    // With no converted file, value(0) gives an empty path instead of reading past the end, and
    // the checks below fail.
    const QString converted = testing_support::officeConvert({rtf}, QStringLiteral("pdf"), test.dir.filePath(QStringLiteral("office")))
                                  .value(0);
    test.expectTexts(QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {converted, QStringLiteral("-")})));
    EXPECT_EQ(testing_support::pdfPageCount(converted), 2);

    constexpr qreal toleranceMm = 1.5;
    const std::vector<testing_support::PdfWord> office = testing_support::pdfWords(converted, 1);
    int compared = 0;
    for (const testing_support::PdfWord& word : testing_support::pdfWords(pdf, 1)) {
        SCOPED_TRACE(word.text.toStdString());
        // Stays this large when LibreOffice's page lacks the word, so a missing word fails the
        // same check as a displaced one. A word that occurs several times is measured against its
        // closest copy.
        qreal nearest = 1e9;
        for (const testing_support::PdfWord& other : office)
            if (matchingKey(other.text) == matchingKey(word.text))
                nearest = std::min(nearest, QLineF(other.boxMm.topLeft(), word.boxMm.topLeft()).length());
        EXPECT_LE(nearest, toleranceMm);
        ++compared;
    }
    // Without this, a PDF from which no words could be read would pass, since the loop would
    // compare nothing.
    EXPECT_GT(compared, 100);

    const std::vector<qreal> printed = rulesMm(pdf);
    const std::vector<qreal> laidOut = rulesMm(converted);
    EXPECT_EQ(printed.size(), 2u) << "the column header's two rules";
    // Must stop the test here: the loop below indexes both lists with the same i.
    ASSERT_EQ(laidOut.size(), printed.size());
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_NEAR(laidOut[i], printed[i], toleranceMm) << "rule " << i;
}

TEST(RptNmDmovsExport, BmpDecodesOnePageImageOfLetterSizeAtTheStatedResolution)
{
    Export test;
    const QString path = test.write(QStringLiteral("movimientos.bmp"));
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        QImage image;
        // Naming the format makes Qt decode the file as BMP. A page that does not load ends the
        // test before its size is compared.
        ASSERT_TRUE(image.load(report::BmpExporter::pagePath(path, page), "BMP"));
        EXPECT_EQ(image.size(), QSize(816, 1056));   // 8.5 by 11 inches at 96 dots per inch
    }
    // Six movements make two pages, so a third image would mean a page too many.
    EXPECT_FALSE(QFile::exists(report::BmpExporter::pagePath(path, 3)));
}

} // namespace
