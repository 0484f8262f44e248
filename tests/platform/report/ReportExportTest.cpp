// Choosing the export by file name, cancelling without leaving a file, and
// exporting pages already prepared.
#include "SampleReport.h"

#include "platform/report/PageExporter.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using report::testing::SampleReport;

// Drives makeExporter, exportReport and exportPages on files in a temporary folder and judges them
// by what is left on disk. The progress callback decides whether an export goes on, and a false
// answer must leave the folder as it was. Whole files are compared byte by byte, so both export
// routes need the same pages and the same document information.
TEST(ReportExport, ACancelledExportLeavesNoFileAndKeepsAnOlderOne)
{
    for (const char* name : {"r.pdf", "r.RTF", "r.bmp"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(name));
        SampleReport sample(30);
        auto fresh = makeExporter(path);
        // The callback agrees while fewer than two pages are done and refuses at two, so the
        // export is stopped after it has begun.
        EXPECT_FALSE(exportReport(sample.report, *fresh, [](int pagesDone) { return pagesDone < 2; }));
        fresh.reset();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "partial files left";

        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("anterior");
        older.close();
        auto again = makeExporter(path);
        // Refused at the first call; the older bytes survive only if path is not touched before an
        // export completes.
        EXPECT_FALSE(exportReport(sample.report, *again, [](int) { return false; }));
        again.reset();
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("anterior"));
    }
}

TEST(ReportExport, PreparedPagesExportAsTheReportDoes)
{
    QTemporaryDir dir;
    SampleReport sample(12);
    const std::vector<Page> pages = sample.report.preparePages();
    const QString streamed = dir.filePath(QStringLiteral("a.rtf"));
    const QString held = dir.filePath(QStringLiteral("b.rtf"));
    // This exporter is a temporary, destroyed at the end of the statement, while heldExporter is
    // still alive when its file is read.
    ASSERT_TRUE(exportReport(sample.report, *makeExporter(streamed)));
    const auto heldExporter = makeExporter(held);
    heldExporter->setDocumentInfo(sample.report.documentInfo());   // as the preview gives it
    ASSERT_TRUE(exportPages(pages, *heldExporter));
    QFile a(streamed), b(held);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(ReportExport, AnUnknownFormatOrAMissingFolderIsAnError)
{
    QTemporaryDir dir;
    EXPECT_THROW(makeExporter(dir.filePath(QStringLiteral("r.docx"))), ReportError);
    // A name without an extension is refused like an unknown one.
    EXPECT_THROW(makeExporter(dir.filePath(QStringLiteral("r"))), ReportError);
    for (const char* name : {"no/existe/r.pdf", "no/existe/r.rtf", "no/existe/r.bmp"})
        EXPECT_THROW(makeExporter(dir.filePath(QString::fromUtf8(name))), ReportError) << name;
}
