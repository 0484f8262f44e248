// The RTF export as a word processor opens it (LibreOffice headless): the
// report's pages and texts, the page number and count as fields of the one
// header and paragraphs where frames would slow it down; read back with
// unrtf too; and the escaping of the writer.
#include "ExportCheck.h"
#include "SampleReport.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/ReportExport.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/RtfText.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

// Exports the sample report to RTF and checks the result from three sides: converted to PDF by a
// word processor, read as plain text by unrtf, and as raw RTF whose control words are counted. The
// last tests call the writer's escaping and field functions directly and compare exact bytes. The
// conversions run external programs on files in a temporary directory, which must live until they
// have been read.
TEST(RtfExporter, OpensInAWordProcessorAsTheReportsPagesWithEveryText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.rtf"));
    SampleReport sample(7);
    RtfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    const QStringList converted = testing_support::officeConvert({path}, QStringLiteral("pdf"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    // Seven movements at five a page make two pages.
    EXPECT_EQ(testing_support::pdfPageCount(converted.first()), 2) << "the report's two pages, no more";
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {converted.first(), QStringLiteral("-")}));
    for (const QString& expected : expectedTexts())
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // The header is written once for both pages, so this text can only come from fields that the
    // word processor fills in for each page.
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2"))) << "the second page numbers itself";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_EQ(rtf.count("{\\header "), 1);
    EXPECT_EQ(rtf.count("\\pngblip"), 1) << "the logo once, in the header";
    EXPECT_EQ(rtf.count("\\pvpg"), 0) << "no frame: texts stand at tab stops, the logo in a cell beside them";
    EXPECT_EQ(rtf.count("\\row"), 1) << "the header's one row";
    EXPECT_EQ(rtf.count("{\\*\\do"), 0) << "the rules as paragraph borders, no drawing objects";
    // One bottom border for each of the two lines in the sample's column header.
    EXPECT_EQ(rtf.count("\\brdrb"), 2);
    // The line feed in the pattern keeps longer control words such as \pagebb out of the count.
    EXPECT_EQ(rtf.count("\\page\n"), 1) << "one break, where the report breaks, as every reader takes it";
    EXPECT_EQ(rtf.count("\\pagebb"), 0);
    EXPECT_TRUE(rtf.contains("\\deflang9226")) << "Colombian Spanish";
    EXPECT_EQ(rtf.count("{\\*\\fldinst PAGE}"), 1);
    EXPECT_EQ(rtf.count("{\\*\\fldinst NUMPAGES}"), 1);
}

TEST(RtfExporter, ABodyWithoutFramesReadsInOrderInAPlainReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.rtf"));
    SampleReport sample(3);
    RtfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));
    const QString text = QString::fromLatin1(testing_support::toolOutput(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--text"), path}));
    // One label per movement, matched only up to its accented letter.
    EXPECT_EQ(text.count(QStringLiteral("Identificaci")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Muñoz Peña 1"))) << text.toStdString();
}

TEST(RtfText, EscapesControlCharactersAndWritesUnicodeAsSignedValues)
{
    EXPECT_EQ(rtf::escaped(QStringLiteral("a{b}\\c")), QByteArray("a\\{b\\}\\\\c"));
    // ñ is U+00F1: its decimal value 241, then the byte f1 for readers without Unicode. € has no
    // Latin-1 byte, so its fallback is a question mark. The line feed becomes \line.
    EXPECT_EQ(rtf::escaped(QStringLiteral("Año\n€")), QByteArray("A\\u241\\'f1o\\line \\u8364?"));
    // RTF takes the value as a signed 16-bit number: 65533 - 65536 = -3.
    EXPECT_EQ(rtf::escaped(QString(QChar(0xFFFD))), QByteArray("\\u-3?"));
    // The literals are split because a hex escape would otherwise take the following c or d as
    // another digit. Tab, 01, 1b and 7f each become one blank.
    EXPECT_EQ(rtf::escaped(QStringLiteral("a\tb\x01" "c\x1b" "d\x7f")), QByteArray("a b c d ")) << "no control character raw";
}

TEST(RtfText, PageFieldsShowTheValuesOfTheirPage)
{
    PageItem item;
    item.text = QStringLiteral("Página: 12 de 30");
    // The marks show where the fields stand, while item.text holds the finished numbers. The run
    // needs both: 12 and 30 become the results shown until a reader updates the fields.
    item.fieldText = QStringLiteral("Página: ") + pageNumberMark + QStringLiteral(" de ") + pageCountMark;
    EXPECT_EQ(rtf::run(item), QByteArray("{\\f0\\fs16 P\\u225\\'e1gina: {\\field{\\*\\fldinst PAGE}{\\fldrslt 12}} de "
                                         "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 30}}}"));
}
