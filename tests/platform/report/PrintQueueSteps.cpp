// The printing tests' clerk steps and page comparison.
#include "PrintQueueSteps.h"

#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace print_steps {
namespace {

// The page is both first and last of the range, so only its text comes back; the final "-" sends
// it to standard output instead of a file.
QString pageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    return QString::fromUtf8(testing_support::toolOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")}));
}

QString pageSize(const QString& path, int page)
{
    const QString number = QString::number(page);
    const QString info = QString::fromUtf8(testing_support::toolOutput(
        QStringLiteral("pdfinfo"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path}));
    // Given a page range, pdfinfo numbers its size lines, as in "Page    1 size: 612 x 792 pts
    // (letter)"; what follows the colon is captured, and without a match the result is empty.
    return QRegularExpression(QStringLiteral("Page +\\d+ size: *([^\\n]*)")).match(info).captured(1);
}

} // namespace

// The text must match exactly, case included; the first match wins, and callers check for null
// before triggering it.
QAction* previewButton(report::ReportPreview& preview, const QString& text)
{
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

void expectSamePages(const QString& printed, const QString& own, const QString& footer)
{
    const int pages = testing_support::pdfPageCount(own);
    // With no pages the loop below would compare nothing and pass.
    ASSERT_GT(pages, 0);
    ASSERT_EQ(testing_support::pdfPageCount(printed), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(pageSize(printed, page).toStdString(), pageSize(own, page).toStdString());
        const QString expected = pageText(own, page);
        // Looked for in own alone: the equality below carries it over to printed.
        EXPECT_TRUE(expected.contains(footer));
        EXPECT_EQ(pageText(printed, page).toStdString(), expected.toStdString());
        // Where each word stands and how wide it is: a page drawn at another
        // resolution than the layout's sets its texts wider than their frames.
        const std::vector<testing_support::PdfWord> ownWords = testing_support::pdfWords(own, page);
        const std::vector<testing_support::PdfWord> printedWords = testing_support::pdfWords(printed, page);
        // Both lists are read by one index below, so a differing count ends the comparison here.
        ASSERT_EQ(printedWords.size(), ownWords.size());
        for (size_t i = 0; i < ownWords.size(); ++i) {
            const QRectF a = printedWords[i].boxMm, b = ownWords[i].boxMm;
            // The worst of the four edges decides: a right edge at 50.06 mm against 50.00 fails,
            // even with the other three equal.
            EXPECT_LT(std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()), std::abs(a.top() - b.top()),
                                std::abs(a.bottom() - b.bottom())}),
                      0.05)
                << ownWords[i].text.toStdString();
        }
    }
}

} // namespace print_steps
