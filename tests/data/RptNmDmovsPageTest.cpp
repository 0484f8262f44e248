// The movement report as it prints: each value checked on the rendered PDF
// page, word by word against its frame (a clipped text would still be in the
// PDF's text, so the words' boxes are what is compared). The widest value of
// every numeric frame prints whole, long company names push what is below
// them, a text longer than its frame wraps inside it and pushes the rows
// below, a line feed starts a line and nothing overprints.
#include "tests/data/MovementFixture.h"
#include "tests/support/PdfWords.h"

#include "platform/dataset/FieldValue.h"
#include "platform/report/PageExporter.h"
#include "platform/report/ReportExport.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using movement_fixture::MovementFixture;
using movement_fixture::movementRow;
using report::BandKind;
using report::Page;
using report::PageItem;
using testing_support::PdfWord;

namespace {

// Slack in millimetres, used in three ways: how far a word must reach into a frame to count as on
// it, how far it may stick out, and how far a pushed row may start above the text that pushed it.
// With 0.2, a word ending 0.15 past its frame passes and one ending 0.3 past fails.
constexpr qreal toleranceMm = 0.2;

// Frames come from the prepared page and word boxes from the PDF. The tests compare the two
// directly, so both must be in millimetres from the same page corner.
struct Printed {
    Page page;                    // the first page as prepared
    std::vector<PdfWord> words;   // and as the PDF shows it
};

// Exports the report to a PDF in dir and then prepares the pages again for the frames, so the data
// must not change between the two steps. The front prepared page pairs with PDF page 1.
Printed print(MovementFixture& fixture, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    const auto exporter = report::makeExporter(path);
    EXPECT_TRUE(report::exportReport(fixture.report.frxRptNmDmovs, *exporter));
    return {fixture.report.frxRptNmDmovs.preparePages().front(), testing_support::pdfWords(path, 1)};
}

// The first movement's text item whose frame starts at left, at top of its
// band or, pushed down by a text that grew above it, the first below.
const PageItem* detailItem(const Page& page, qreal left, qreal top)
{
    const auto band = std::find_if(page.bands.begin(), page.bands.end(),
                                   [](const report::PlacedBand& b) { return b.kind == BandKind::MasterData; });
    // left is measured from the page margin and must match, while top is only a lower bound from
    // the block's top, with the highest match winning. So a row asked for at 38 is still found
    // when a grown text above has moved it to 41. A row above that was itself pushed to 38 or
    // lower in the same column would be found in its place.
    const PageItem* found = nullptr;
    for (const PageItem& item : page.items)
        if (item.band == BandKind::MasterData && qAbs(item.rectMm.left() - page.marginsMm.left() - left) < 1e-6
            && item.rectMm.top() - band->topMm >= top - 1e-6 && (!found || item.rectMm.top() < found->rectMm.top()))
            found = &item;
    // An ASSERT macro returns void and cannot be used in a function returning a pointer, so the
    // failure is recorded here and callers stop with their own ASSERT_NE. The pointer leads into
    // page.items, so the page must outlive it.
    if (!found)
        ADD_FAILURE() << "no item at " << left << ", " << top;
    return found;
}

// The words printed on the frame's line that reach into it across (more than
// the tolerance: a neighbour may end where the frame begins).
std::vector<PdfWord> wordsOnFrame(const std::vector<PdfWord>& words, const QRectF& frame)
{
    std::vector<PdfWord> found;
    for (const PdfWord& word : words) {
        // The middle decides the row, since a word's box can be taller than its line and reach
        // into the rows above and below. Across, overlap is enough: a word that sticks out of the
        // frame is still collected, which lets expectInsideFrame report it.
        const qreal middle = word.boxMm.center().y();
        if (middle > frame.top() && middle < frame.bottom() && word.boxMm.right() > frame.left() + toleranceMm
            && word.boxMm.left() < frame.right() - toleranceMm)
            found.push_back(word);
    }
    // In reading order: line by line, each from the left.
    std::sort(found.begin(), found.end(), [](const PdfWord& a, const PdfWord& b) {
        // Tops no more than 1 mm apart count as one line: 50.0 and 50.4 are ordered by their left
        // edges, 50.0 and 53.5 by their tops.
        if (qAbs(a.boxMm.top() - b.boxMm.top()) > 1)
            return a.boxMm.top() < b.boxMm.top();
        return a.boxMm.left() < b.boxMm.left();
    });
    return found;
}

// Words are joined by one blank whether they stood side by side or on separate lines, so a wrapped
// value reads like an unwrapped one. No words give an empty string.
QString joined(const std::vector<PdfWord>& words)
{
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    return texts.join(' ');
}

// Only the left and right edges are checked. An empty list passes, so callers also check which
// words were found.
void expectInsideFrame(const std::vector<PdfWord>& words, const QRectF& frame)
{
    for (const PdfWord& word : words) {
        EXPECT_GE(word.boxMm.left(), frame.left() - toleranceMm) << word.text.toStdString();
        EXPECT_LE(word.boxMm.right(), frame.right() + toleranceMm) << word.text.toStdString();
    }
}

TEST(RptNmDmovsPage, TheWidestValueOfEveryNumericFramePrintsWhole)
{
    // The integer cases take the lowest value of their range, where the minus sign adds a
    // character: -32768 needs six, 32767 five. The 32-bit minimum is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const struct {
        const char* field;
        QVariant widest;
        qreal left, top;   // of the field's frame in the movement block
    } cases[] = {
        {"VAL_TRAN", -99999999999999.99, 176, 6},   // the widest amount a double keeps to the cent
        {"COD_EMPL", 999999999999999.0, 28, 2},
        {"COD_CONC", -32768, 28, 6},
        {"ARB_SUCU", -2147483647 - 1, 28, 18},
        {"ARB_PROY", -2147483647 - 1, 28, 22},
        {"ARB_AREA", -2147483647 - 1, 50, 26},
        {"COD_TERC", 999999999999999.0, 28, 30},
    };
    // All the widest values go into one movement, so neighbouring frames are full together and a
    // value running into the next frame shows up there as an extra word.
    QVariantMap widest;
    for (const auto& each : cases)
        widest[QString::fromLatin1(each.field)] = each.widest;
    MovementFixture fixture;
    fixture.openMovements({movementRow(widest)});
    QTemporaryDir dir;
    const Printed printed = print(fixture, dir);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.field);
        const PageItem* item = detailItem(printed.page, each.left, each.top);
        ASSERT_NE(item, nullptr);
        const std::vector<PdfWord> words = wordsOnFrame(printed.words, item->rectMm);
        // The expected text is the field's own display text, so the test follows its number
        // format. Padding is trimmed because PDF words carry no blanks.
        const QString shown = fixture.movements.FieldByName(QString::fromLatin1(each.field)).DisplayText();
        EXPECT_EQ(joined(words), shown.trimmed());
        expectInsideFrame(words, item->rectMm);
    }
}

TEST(RptNmDmovsPage, ATextLongerThanItsFrameWrapsInsideItAndALineFeedStartsALine)
{
    const QString related = QStringLiteral("Cooperativa de Ahorro y Crédito Andina");
    MovementFixture fixture;
    fixture.openMovements({movementRow({{QStringLiteral("TER_CODA"), related},
                                        {QStringLiteral("MOV_DESC"), QStringLiteral("Primera línea\nsegunda línea")},
                                        {QStringLiteral("FEC_PROC"), QStringLiteral("2024-03-15 13:45:10")}})});
    QTemporaryDir dir;
    const Printed printed = print(fixture, dir);

    const PageItem* relatedItem = detailItem(printed.page, 159, 30);
    ASSERT_NE(relatedItem, nullptr);
    // Rows of the block stand 4 mm apart (30, 34, 38), so a taller frame holds more than one line.
    EXPECT_GT(relatedItem->rectMm.height(), 4) << "the frame grew to hold the lines";
    const std::vector<PdfWord> relatedWords = wordsOnFrame(printed.words, relatedItem->rectMm);
    QStringList read;
    for (const PdfWord& word : relatedWords)
        read << word.text;
    // Sets ignore order and repeats, so this holds wherever the lines break, while a lost word or
    // one from a neighbouring frame fails it.
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()), QSet<QString>({QStringLiteral("Cooperativa"), QStringLiteral("de"),
                                                                     QStringLiteral("Ahorro"), QStringLiteral("y"),
                                                                     QStringLiteral("Crédito"), QStringLiteral("Andina")}))
        << "every word of the value, nothing cut away";
    expectInsideFrame(relatedWords, relatedItem->rectMm);
    // The strip ends 0.5 mm before the value: for a value at 159 it runs from 140 to 158.5. Its
    // height of 4 keeps it to the first line, and the last word found there is the one nearest the
    // value.
    const std::vector<PdfWord> label = wordsOnFrame(printed.words, QRectF(relatedItem->rectMm.left() - 19, relatedItem->rectMm.top(), 18.5, 4));
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label.back().text, QStringLiteral("Relacionado:")) << "a word of its own, apart from its value";

    const PageItem* description = detailItem(printed.page, 28, 34);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text, QStringLiteral("Primera línea\nsegunda línea"));
    EXPECT_EQ(joined(wordsOnFrame(printed.words, description->rectMm)), QStringLiteral("Primera línea segunda línea"));
    // Asked for at 38, its place when nothing above has grown; detailItem then finds it wherever
    // it was pushed to.
    const PageItem* reference = detailItem(printed.page, 28, 38);
    ASSERT_NE(reference, nullptr);
    EXPECT_GE(reference->rectMm.top(), description->rectMm.bottom() - toleranceMm) << "pushed below the two lines";
    EXPECT_EQ(joined(wordsOnFrame(printed.words, reference->rectMm)), QStringLiteral("REF-Ñ-77")) << "nothing printed over it";
    const PageItem* referenceLabel = detailItem(printed.page, 2, 38);
    ASSERT_NE(referenceLabel, nullptr);
    // Label and value share row 38 in the layout, so both must have moved down by the same amount.
    EXPECT_DOUBLE_EQ(referenceLabel->rectMm.top(), reference->rectMm.top()) << "the label beside its value";

    const PageItem* date = detailItem(printed.page, 150, 6);
    ASSERT_NE(date, nullptr);
    // Built with the dataset's short date format rather than a fixed text. Only the start is
    // compared below, as the time of day may follow the date.
    const QString day = QDate(2024, 3, 15).toString(dataset::values::shortDateFormat());
    const std::vector<PdfWord> dateWords = wordsOnFrame(printed.words, date->rectMm);
    ASSERT_FALSE(dateWords.empty());
    EXPECT_TRUE(dateWords.front().text.startsWith(day)) << "the date whole: " << joined(dateWords).toStdString();

    expectInsideFrame(dateWords, date->rectMm);
}

// The words of the page header, none drawn over another.
void expectNothingOverprinted(const std::vector<PdfWord>& words)
{
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            // Each box loses 0.1 mm on every side, so words that merely touch, or overlap by less
            // than 0.2 mm, do not count as overprinted.
            const QRectF a = words[i].boxMm.adjusted(0.1, 0.1, -0.1, -0.1);
            EXPECT_FALSE(a.intersects(words[j].boxMm.adjusted(0.1, 0.1, -0.1, -0.1)))
                << words[i].text.toStdString() << " over " << words[j].text.toStdString();
        }
}

TEST(RptNmDmovsPage, ACompanyNameOfTwoOrThreeLinesPushesTheNitAndTheTitleDown)
{
    const QString word = QStringLiteral("Distribuidora ");
    for (int lines : {2, 3}) {
        SCOPED_TRACE(lines);
        MovementFixture fixture;
        testing_support::MemoryTable& companies = fixture.server.providers[QStringLiteral("DtsPGnEmpre")];
        // Thirteen words of 14 characters, less the last blank, make a name of 181 characters, so
        // the column is widened to hold it.
        companies.columns[1].size = 300;
        // At five words a line, 10 words fill two lines and 13 run to a third as 5 + 5 + 3.
        const int words = lines == 2 ? 10 : 13;   // five to a line of 120 mm
        const QString name = word.repeated(words).trimmed();
        companies.rows[1][1] = name;
        // The table was changed behind the dataset, so it is reopened to take up the long name
        // before printing.
        fixture.companies.Close();
        fixture.companies.Open();
        QTemporaryDir dir;
        const Printed printed = print(fixture, dir);

        std::vector<PdfWord> header;
        qreal nameBottom = 0;
        int nameLines = 0;
        qreal lastTop = -1;
        for (const PdfWord& each : printed.words)
            if (each.boxMm.top() < 60) {
                header.push_back(each);
                if (each.text == word.trimmed()) {
                    nameBottom = std::max(nameBottom, each.boxMm.bottom());
                    // A new line is counted when a word's top is more than 1 mm below the lowest
                    // top so far: tops 20, 20 and 24 count as two lines. Starting lastTop at -1
                    // makes the first word count.
                    nameLines += qAbs(each.boxMm.top() - lastTop) > 1 && each.boxMm.top() > lastTop;
                    lastTop = std::max(lastTop, each.boxMm.top());
                }
            }
        EXPECT_EQ(nameLines, lines);

        // The line count alone would miss a word dropped from the end of a line, so the words are
        // counted too.
        EXPECT_EQ(std::count_if(header.begin(), header.end(), [&](const PdfWord& w) { return w.text == word.trimmed(); }),
                  words) << "the whole name, no word cut away";
        expectNothingOverprinted(header);
        for (const char* below : {"NIT:", "Movimiento"}) {
            const auto found = std::find_if(header.begin(), header.end(), [below](const PdfWord& w) { return w.text == QLatin1String(below); });
            ASSERT_NE(found, header.end()) << below;
            // Measured against the lowest bottom of the name's words, so a heading left at its
            // usual height beside the second or third line fails.
            EXPECT_GE(found->boxMm.top(), nameBottom - toleranceMm) << below;
        }
    }
}

} // namespace
