// The PDF export read back with pdftotext: texts stay text, accents intact.
#include "ExportCheck.h"
#include "SampleReport.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/PdfExporter.h"
#include "platform/report/ReportExport.h"

#include <QFileInfo>
#include <QRegularExpression>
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

TEST(PdfExporter, CarriesTheReportsTitleAuthorAndSubjectAndEmbedsItsFonts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    SampleReport sample(7);
    sample.report.setDocumentInfo([] {
        return DocumentInfo{QStringLiteral("Movimiento Detallado Contable - Compañía Ñandú"), QStringLiteral("JOSÉ"),
                            QStringLiteral("Movimientos de la empresa 3")};
    });
    PdfExporter exporter(path);
    ASSERT_TRUE(exportReport(sample.report, exporter));

    const QString info = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Movimiento Detallado Contable - Compañía Ñandú\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+JOSÉ\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+Movimientos de la empresa 3\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << "the pages still read after the update";
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 2 de 2")));

    // Every font embedded, and only the glyphs used: the whole of a font is
    // hundreds of kilobytes, the file a few dozen.
    const QStringList fonts = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdffonts"), {path})).split('\n').mid(2);
    for (const QString& font : fonts)
        EXPECT_TRUE(font.trimmed().isEmpty() || font.contains(QRegularExpression(QStringLiteral("\\byes\\b"))))
            << font.toStdString();
    EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
}
