// Fitting report texts to their frames: numbers shrink, other texts wrap.
#include "platform/report/TextFit.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

// What renderers may differ by from the reference measure, in millimetres.
constexpr qreal fitMarginMm = 0.3;
constexpr qreal smallestPointSize = 3;
// Texts that had to be shaped, kept at most: a few hundred kilobytes.
constexpr qsizetype shapedKept = 1024;

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control && c != QLatin1Char('\n');
}

// Control characters other than line feeds become blanks (a carriage return
// before a line feed as well), so nothing is drawn over another line. A text
// without any is not copied.
QString withoutControls(QString text)
{
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    for (QChar& c : text)
        if (isControl(c))
            c = QLatin1Char(' ');
    return text;
}

// Amounts, counts and codes of digits, whatever their separators. Digits
// apart by blanks are a text ("1 2 3"), broken at its blanks like any other.
bool looksLikeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+(]?[$ ]*\\d[\\d.,']*\\)?$"));
    return number.match(text.trimmed()).hasMatch();
}

// A number is drawn smaller until it fits its frame; 0 when it does not fit
// even at the smallest size.
qreal shrunkPointSize(const QString& text, FontSpec font, qreal widthMm, qreal neededMm)
{
    const qreal size = std::floor(font.pointSize * widthMm / neededMm * 10) / 10;
    for (font.pointSize = std::max(size, smallestPointSize);
         font.pointSize > smallestPointSize && textWidthMm(text, font) > widthMm;)
        font.pointSize = std::max(smallestPointSize, font.pointSize - 0.1);
    return textWidthMm(text, font) <= widthMm ? font.pointSize : 0;
}

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.first(end);
}

// Breaks one paragraph (no line feed in it) into lines no wider than widthMm.
class LineBreaker {
public:
    LineBreaker(const FontMeasure& font, qreal widthMm, QStringList& lines) : font_(font), widthMm_(widthMm), lines_(lines) {}

    void add(const QString& paragraph)
    {
        const QString text = withoutTrailingBlanks(paragraph).toString();
        if (fits(text)) {
            lines_.append(text);
            return;
        }
        QString line;
        for (const QString& word : text.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(longer)) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                lines_.append(withoutTrailingBlanks(line).toString());
            line = breakLongWord(word);
        }
        if (!line.isEmpty() || lines_.isEmpty())
            lines_.append(withoutTrailingBlanks(line).toString());
    }

private:
    bool fits(const QString& text) const { return font_.surelyFits(text, widthMm_) || font_.textWidthMm(text) <= widthMm_; }

    // A word wider than the frame goes on lines of its own, broken between
    // letters (never inside one drawn of several characters); the rest of it
    // starts the next line.
    QString breakLongWord(QString word)
    {
        while (!fits(word)) {
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
            qsizetype kept = letters.toNextBoundary();   // at least one letter
            for (qsizetype next = letters.toNextBoundary(); next > 0 && next < word.size() && fits(word.left(next));
                 next = letters.toNextBoundary())
                kept = next;
            if (kept <= 0 || kept >= word.size())
                break;
            lines_.append(word.left(kept));
            word.remove(0, kept);
        }
        return word;
    }

    const FontMeasure& font_;
    qreal widthMm_;
    QStringList& lines_;
};

} // namespace

// The blanks that pad a fixed text are not measured: they draw nothing.
int TextFit::fit(PageItem& item, qreal frameWidthMm)
{
    item.text = withoutControls(std::move(item.text));
    const qreal widthMm = frameWidthMm - fitMarginMm;
    const QStringView visible = withoutTrailingBlanks(item.text);
    const FontMeasure& font = fonts_.of(item.font);
    if (visible.isEmpty() || font.surelyFits(visible, widthMm))
        return 1;
    Key key{&font, widthMm, visible.toString()};
    auto known = shaped_.constFind(key);
    if (known == shaped_.cend()) {
        if (shaped_.size() >= shapedKept)
            shaped_.clear();
        Fitted fitted = shaped(font, item, key.text, widthMm);
        known = shaped_.insert(std::move(key), std::move(fitted));
    }
    if (known->whole)
        return 1;
    item.text = known->text;
    item.font.pointSize = known->pointSize;
    return known->lines;
}

TextFit::Fitted TextFit::shaped(const FontMeasure& font, const PageItem& item, const QString& visible, qreal widthMm) const
{
    // A number too long to be read at any size is broken into lines as a
    // word wider than its frame is, so that none of it is cut.
    if (looksLikeNumber(visible)) {
        const qreal neededMm = font.textWidthMm(visible);
        if (neededMm <= widthMm)
            return {};
        if (const qreal pointSize = shrunkPointSize(visible, item.font, widthMm, neededMm); pointSize > 0)
            return {false, visible, pointSize, 1};
    }
    QStringList lines;
    LineBreaker breaker(font, widthMm, lines);
    for (const QString& paragraph : visible.split(QLatin1Char('\n')))
        breaker.add(paragraph);
    if (lines.size() == 1 && lines.front() == visible)
        return {};
    return {false, lines.join(QLatin1Char('\n')), item.font.pointSize, int(lines.size())};
}

} // namespace report
