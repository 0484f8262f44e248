// RTF control words for the page model.
#include "platform/report/RtfText.h"

#include <QBuffer>
#include <QImage>

namespace report::rtf {
namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray fontOf(const FontSpec& font)
{
    // RTF's \fs counts half points, so 10.5 pt becomes \fs21 and finer sizes are rounded to the
    // nearest half point.
    QByteArray words = "\\f0\\fs" + number(qRound(font.pointSize * 2));
    if (font.bold)
        words += "\\b";
    if (font.italic)
        words += "\\i";
    return words;
}

QByteArray field(const char* instruction, const QString& shown)
{
    return QByteArray("{\\field{\\*\\fldinst ") + instruction + "}{\\fldrslt " + escaped(shown) + "}}";
}

// The marked text with its marks as fields; each field shows the digits the
// evaluated text has in its place.
QByteArray withFields(const PageItem& item)
{
    // Walks fieldText and the evaluated text side by side, with shown as the position in
    // item.text. A literal character moves it by one, a mark by the digits found there. For "Page
    // # of #" evaluated to "Page 3 of 12", where # is a mark, the first field takes "3" at 5 and
    // the second "12" at 10.
    QByteArray result;
    QString literal;
    qsizetype shown = 0;
    for (const QChar c : item.fieldText) {
        if (c != pageNumberMark && c != pageCountMark) {
            literal += c;
            ++shown;
            continue;
        }
        result += escaped(literal);
        literal.clear();
        const qsizetype valueStart = shown;
        while (shown < item.text.size() && item.text[shown].isDigit())
            ++shown;
        result += field(c == pageNumberMark ? "PAGE" : "NUMPAGES", item.text.mid(valueStart, shown - valueStart));
    }
    return result + escaped(literal);
}

// Latin-1 letters are the same bytes in the declared code page 1252.
QByteArray fallback(char16_t u)
{
    // These codes always give two hexadecimal digits, as \' requires: é becomes \'e9.
    if (u >= 0xA0 && u <= 0xFF)
        return "\\'" + QByteArray::number(u, 16);
    return "?";
}

} // namespace

int twips(qreal mm)
{
    // An inch is 25.4 mm or 1440 twips, so a page width of 210 mm gives 11906.
    return qRound(mm / 25.4 * 1440);
}

QByteArray escaped(const QString& text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three are RTF syntax; left bare they would start a control word or open or close a
        // group.
        if (u == u'\\' || u == u'{' || u == u'}')
            result.append('\\').append(char(u));
        else if (u == u'\n')
            result += "\\line ";
        else if (u < 0x20 || u == 0x7F)
            result += ' ';
        else if (u < 0x80)
            result += char(u);
        else   // \u takes a signed 16-bit value, then the fallback for older readers
            result += "\\u" + number(qint16(u)) + fallback(u);
    }
    return result;
}

QByteArray run(const PageItem& item)
{
    // The blank ends the last font word and is not shown; the braces keep the font from reaching
    // the text that follows.
    return '{' + fontOf(item.font) + ' ' + (item.fieldText.isEmpty() ? escaped(item.text) : withFields(item)) + '}';
}

QByteArray pictureData(const PageItem& item)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    item.image.save(&buffer, "PNG");
    // \picw and \pich are the image's pixels, the goal sizes its place on the page in twips. The
    // line feed ends the last control word, so that the first hex digits are not read as part of
    // its number.
    return "{\\pict\\pngblip\\picw" + number(item.image.width()) + "\\pich" + number(item.image.height()) +
           "\\picwgoal" + number(twips(item.rectMm.width())) + "\\pichgoal" + number(twips(item.rectMm.height())) +
           '\n' + png.toHex() + '}';
}

QByteArray drawingObject(const PageItem& line)
{
    const QRectF& r = line.rectMm;
    // The line goes from the top left corner of its rectangle to the bottom right one, in
    // coordinates relative to \dpx and \dpy; a rectangle without height gives a horizontal rule.
    return "{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx0\\dppty0\\dpptx" + number(twips(r.width())) + "\\dppty" +
           number(twips(r.height())) + "\\dpx" + number(twips(r.x())) + "\\dpy" + number(twips(r.y())) +
           "\\dpxsize" + number(twips(r.width())) + "\\dpysize" + number(twips(r.height())) + "\\dplinew" +
           number(twips(line.lineWidthMm)) + "\\dplinecor0\\dplinecog0\\dplinecob0}\n";
}

} // namespace report::rtf
