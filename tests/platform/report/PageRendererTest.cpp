// Drawing page items: a text longer than its box stays on its line, and the
// lines of a text broken into several stand at its pitch at every resolution.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFonts.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace report;

namespace {

constexpr qreal printDotsPerMm = 600 / 25.4;
constexpr qreal screenDotsPerMm = 96 / 25.4;

// One 8 pt text in a box 40 mm wide at 10, 10 mm, drawn on white.
QImage drawnText(const QString& text, qreal boxHeightMm, qreal linePitchMm = 0, qreal dotsPerMm = printDotsPerMm,
                 std::vector<OutlinedText>* outlined = nullptr)
{
    Page page;
    page.sizeMm = QSizeF(60, 30);
    PageItem item;
    item.rectMm = QRectF(10, 10, 40, boxHeightMm);
    item.text = text;
    item.font = FontSpec{QStringLiteral("Arial"), 8, false, false};
    item.linePitchMm = linePitchMm;
    page.items.push_back(item);
    QImage image(qRound(60 * dotsPerMm), qRound(30 * dotsPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    std::vector<OutlinedText> drawn = renderPage(painter, page, dotsPerMm);
    if (outlined)
        *outlined = std::move(drawn);
    return image;
}

// Whether anything is drawn between two depths of the page, from left to right.
bool inkBetween(const QImage& image, qreal fromMm, qreal toMm, qreal leftMm = 0, qreal rightMm = 60)
{
    const qreal dotsPerMm = image.dotsPerMeterX() / 1000.0;
    for (int y = qRound(fromMm * dotsPerMm); y < qRound(toMm * dotsPerMm); ++y)
        for (int x = qRound(leftMm * dotsPerMm); x < qRound(rightMm * dotsPerMm); ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                return true;
    return false;
}

// Which columns of the page between two places across hold ink, whatever
// the depth: a line's letters seen from above.
std::vector<bool> inkedColumns(const QImage& image, qreal fromMm, qreal toMm)
{
    const qreal dotsPerMm = image.dotsPerMeterX() / 1000.0;
    std::vector<bool> inked;
    for (int x = qRound(fromMm * dotsPerMm); x < qRound(toMm * dotsPerMm); ++x) {
        bool any = false;
        for (int y = 0; y < image.height() && !any; ++y)
            any = QColor(image.pixel(x, y)) != QColor(Qt::white);
        inked.push_back(any);
    }
    return inked;
}

const QString kLongText = QStringLiteral("CARLOS ANDRES RESTREPO GOMEZ DE LA SANTISIMA TRINIDAD");

TEST(PageRenderer, AOneLineBoxKeepsALongTextOnItsLineUpToTheEdge)
{
    const QImage image = drawnText(kLongText, 4);
    // Capitals stand 0.7 mm below the box's top; descenders end 3.2 mm below it.
    EXPECT_TRUE(inkBetween(image, 10.7, 12, 45, 50)) << "the line runs to the box's right edge";
    EXPECT_FALSE(inkBetween(image, 13.4, 20)) << "no part of a second line";
    EXPECT_FALSE(inkBetween(image, 10, 20, 50, 60)) << "nothing beyond the box";
}

// Far apart lines, so that a line drawn at the device's own spacing (3.3 mm
// in 8 pt) would stand in the gap.
TEST(PageRenderer, TheLinesOfATextStandAtItsPitchOnEveryDevice)
{
    for (const qreal dotsPerMm : {printDotsPerMm, screenDotsPerMm}) {
        SCOPED_TRACE(dotsPerMm);
        const QImage image = drawnText(QStringLiteral("UNO\nDOS\nTRES"), 15, 5, dotsPerMm);
        for (int line = 0; line < 3; ++line) {
            const qreal top = 10 + line * 5;
            EXPECT_TRUE(inkBetween(image, top + 0.8, top + 2.6)) << "line " << line;
            EXPECT_FALSE(inkBetween(image, top + 3.4, top + 4.6)) << "below line " << line;
        }
        EXPECT_FALSE(inkBetween(image, 24.6, 30)) << "no fourth line";
    }
}

// A value that begins with a Hebrew or Arabic word is still a value of a
// left-aligned report: it starts at its box's left edge, padding and all, its
// words in the order the word processors show them in the RTF (the
// right-to-left word first), and nothing of it is drawn past the box.
TEST(PageRenderer, ATextThatBeginsRightToLeftStartsAtTheBoxsLeftEdgeWithItsWordsInOrder)
{
    const QString padding(12, QLatin1Char(' '));
    const struct {
        const char* what;
        QString first;   // the text's first word, drawn alone for comparison
        QString rest;
    } cases[] = {
        {"Hebrew", QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), QStringLiteral(" abc")},
        {"Arabic", QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), QStringLiteral(" abc")},
        {"Hebrew alone", QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), QString()},
        {"Latin", QStringLiteral("abc"), QStringLiteral(" \u05e9\u05dc\u05d5\u05dd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qreal pitchMm : {0.0, 3.5}) {
            SCOPED_TRACE(pitchMm);
            const QImage image = drawnText(c.first + c.rest + padding, 4, pitchMm);
            EXPECT_TRUE(inkBetween(image, 10, 14, 10, 11.5)) << "drawn from the left edge";
            EXPECT_FALSE(inkBetween(image, 10, 14, 35, 60)) << "a short text ends well before the right edge";
            EXPECT_FALSE(inkBetween(image, 14, 30)) << "on its own line";
            EXPECT_EQ(inkedColumns(image, 10, 13), inkedColumns(drawnText(c.first, 4, pitchMm), 10, 13))
                << "the first word stands first";
        }
    }
}

// The ink's bounding box between two places across, in dots.
QRect inkBox(const QImage& image, qreal fromMm, qreal toMm)
{
    const qreal dotsPerMm = image.dotsPerMeterX() / 1000.0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = qRound(fromMm * dotsPerMm); x < qRound(toMm * dotsPerMm); ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Characters beyond the Basic Multilingual Plane are drawn as outlines where
// the whole line would put them, and told to the caller; one no font draws
// is the replacement mark, not an empty box; a line of the plane alone is
// drawn as text and tells nothing.
TEST(PageRenderer, CharactersBeyondThePlaneAreOutlinedInPlaceAndAMissingOneIsTheReplacementMark)
{
    std::vector<OutlinedText> outlined;
    for (const qreal pitchMm : {0.0, 3.5}) {
        SCOPED_TRACE(pitchMm);
        drawnText(QStringLiteral("Pago \u00f1and\u00fa \uFFFD"), 4, pitchMm, printDotsPerMm, &outlined);
        EXPECT_TRUE(outlined.empty());

        const QString withEmoji = QString::fromUtf8("Pago 😀 bono");
        const QImage outlinedLine = drawnText(withEmoji, 4, pitchMm, printDotsPerMm, &outlined);
        ASSERT_EQ(outlined.size(), 1u);
        EXPECT_EQ(outlined[0].text, QString::fromUtf8("😀"));
        EXPECT_GT(outlined[0].width, 0);
        EXPECT_GT(outlined[0].emDots, 0);
        // The same columns hold ink as when the painter draws the whole line itself.
        QImage whole(outlinedLine.size(), QImage::Format_RGB32);
        whole.setDotsPerMeterX(outlinedLine.dotsPerMeterX());
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(8 * printDotsPerMm * 25.4 / whole.logicalDpiY());
            painter.setFont(font);
            painter.drawText(QRectF(10 * printDotsPerMm, 10 * printDotsPerMm, 40 * printDotsPerMm, 4 * printDotsPerMm),
                             Qt::AlignLeft | Qt::AlignTop, withEmoji);
        }
        // Outlines and glyphs differ by a dot of antialiasing at an edge; a
        // piece out of place would leave whole letters' columns apart.
        const std::vector<bool> pieces = inkedColumns(outlinedLine, 10, 50);
        const std::vector<bool> line = inkedColumns(whole, 10, 50);
        int apart = 0;
        for (size_t column = 0; column < pieces.size(); ++column)
            apart += pieces[column] != line[column] ? 1 : 0;
        EXPECT_LE(apart, 2);

        const QImage missing = drawnText(QString::fromUtf8("\U000F0000"), 4, pitchMm, printDotsPerMm, &outlined);
        ASSERT_EQ(outlined.size(), 1u);
        EXPECT_EQ(outlined[0].text, QString::fromUtf8("\U000F0000")) << "the text keeps the character itself";
        // The mark, not the empty box, drawn where the mark alone is, and the
        // layout measures the room it takes: the letter after it stands clear.
        const QRect mark = inkBox(drawnText(QString::fromUtf8("\uFFFD"), 4, pitchMm), 0, 20);
        const QRect drawn = inkBox(missing, 0, 20);
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_NEAR(drawn.left(), mark.left(), 3);
        EXPECT_NEAR(drawn.width(), mark.width(), 3);
        EXPECT_NEAR(drawn.height(), mark.height(), 3);
        EXPECT_NEAR(drawn.top(), mark.top(), 3);
        const FontSpec arial{QStringLiteral("Arial"), 8, false, false};
        EXPECT_DOUBLE_EQ(textWidthMm(QString::fromUtf8("x\U000F0000y"), arial), textWidthMm(QString::fromUtf8("x\uFFFDy"), arial));
        EXPECT_NEAR(outlined[0].width, textWidthMm(QString::fromUtf8("\uFFFD"), arial) * printDotsPerMm, 1);
    }
}

} // namespace
