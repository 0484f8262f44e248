// The PDF export read back with pdftotext: texts stay text, accents intact.
#include "ExportCheck.h"
#include "SampleReport.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/PdfExporter.h"
#include "platform/report/ReportExport.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

TEST(PdfExporter, WritesSearchableTextWithAccentsOnEveryPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    SampleReport sample(7);
    PdfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    for (const QString& expected : expectedTexts())
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2")));
    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();   // US Letter
}
