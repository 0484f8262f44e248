#include "platform/report/OneLineFit.h"

#include <QRegularExpression>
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
    return c.category() == QChar::Other_Control;
}

// Line feeds and other control characters of a one-line text become blanks,
// so nothing is drawn over the line below. A text without any is not copied.
QString onOneLine(QString text)
{
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    for (QChar& c : text)
        if (isControl(c))
            c = QLatin1Char(' ');
    return text;
}

// Amounts, counts and codes of digits, whatever their separators.
bool looksLikeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+(]?[$\\s]*\\d[\\d.,'\\s]*\\)?$"));
    return number.match(text.trimmed()).hasMatch();
}

// A number is never cut: it is drawn smaller until it fits its frame.
qreal shrunkPointSize(const QString& text, FontSpec font, qreal widthMm, qreal neededMm)
{
    const qreal size = std::floor(font.pointSize * widthMm / neededMm * 10) / 10;
    for (font.pointSize = std::max(size, smallestPointSize);
         font.pointSize > smallestPointSize && textWidthMm(text, font) > widthMm;)
        font.pointSize = std::max(smallestPointSize, font.pointSize - 0.1);
    return font.pointSize;
}

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.first(end);
}

} // namespace

// The blanks that pad a fixed text are not measured: they draw nothing.
void OneLineFit::fit(PageItem& item, qreal frameWidthMm)
{
    item.text = onOneLine(std::move(item.text));
    const qreal widthMm = frameWidthMm - fitMarginMm;
    const QStringView visible = withoutTrailingBlanks(item.text);
    const FontMeasure& font = fonts_.of(item.font);
    if (visible.isEmpty() || font.surelyFits(visible, widthMm))
        return;
    Key key{&font, widthMm, visible.toString()};
    auto known = shaped_.constFind(key);
    if (known == shaped_.cend()) {
        if (shaped_.size() >= shapedKept)
            shaped_.clear();
        Fitted fitted = shaped(font, item, key.text, widthMm);
        known = shaped_.insert(std::move(key), std::move(fitted));
    }
    if (known->whole)
        return;
    item.text = known->text;
    item.font.pointSize = known->pointSize;
}

// The cut of a text that is not a number is asked for before its width: it
// comes back whole when the text fits.
OneLineFit::Fitted OneLineFit::shaped(const FontMeasure& font, const PageItem& item, const QString& visible,
                                      qreal widthMm) const
{
    if (looksLikeNumber(visible)) {
        const qreal neededMm = font.textWidthMm(visible);
        if (neededMm <= widthMm)
            return {};
        return {false, visible, shrunkPointSize(visible, item.font, widthMm, neededMm)};
    }
    QString cut = font.elidedText(visible, widthMm);
    if (cut == visible && font.textWidthMm(cut) <= widthMm)
        return {};
    return {false, std::move(cut), item.font.pointSize};
}

} // namespace report
