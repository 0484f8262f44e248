// The RTF export read back with unrtf: body frames, header and footer as text of their page,
// accents intact; and the escaping of the writer.
#include "ExportCheck.h"
#include "SampleReport.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/ReportExport.h"
#include "platform/report/RtfExporter.h"
#include "platform/report/RtfText.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

TEST(RtfExporter, OpensInAReaderWithEveryTextAndThePictureAsPng)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.rtf"));
    SampleReport sample(7);
    RtfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    // unrtf writes its text in the document's code page.
    const QString text = QString::fromLatin1(testing_support::toolOutput(QStringLiteral("unrtf"), {QStringLiteral("--text"), path}));
    for (const QString& expected : expectedTexts())
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_EQ(rtf.count("\\pngblip"), 2);       // the logo on each page
    EXPECT_EQ(rtf.count("\\sectd"), 2);
}

TEST(RtfText, EscapesControlCharactersAndWritesUnicodeAsSignedValues)
{
    EXPECT_EQ(rtf::escaped(QStringLiteral("a{b}\\c")), QByteArray("a\\{b\\}\\\\c"));
    EXPECT_EQ(rtf::escaped(QStringLiteral("Año\n€")), QByteArray("A\\u241\\'f1o\\line \\u8364?"));
    EXPECT_EQ(rtf::escaped(QString(QChar(0xFFFD))), QByteArray("\\u-3?"));
}
