// RTF control words for the page model: frames anchored to the page.
#include "platform/report/RtfText.h"

#include <QBuffer>
#include <QImage>

namespace report::rtf {
namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray frame(const QRectF& rectMm)
{
    return "\\pard\\plain\\pvpg\\phpg\\posx" + number(twips(rectMm.x())) + "\\posy" + number(twips(rectMm.y())) +
           "\\absw" + number(twips(rectMm.width())) + "\\absh-" + number(std::max(1, twips(rectMm.height())));
}

QByteArray alignment(Qt::Alignment flags)
{
    if (flags & Qt::AlignRight)
        return "\\qr";
    if (flags & Qt::AlignHCenter)
        return "\\qc";
    return "\\ql";
}

QByteArray text(const PageItem& item)
{
    QByteArray font = "\\f0\\fs" + number(qRound(item.font.pointSize * 2));
    if (item.font.bold)
        font += "\\b";
    if (item.font.italic)
        font += "\\i";
    return frame(item.rectMm) + alignment(item.alignment) + font + ' ' + escaped(item.text) + "\\par\n";
}

QByteArray picture(const PageItem& item)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    item.image.save(&buffer, "PNG");
    return frame(item.rectMm) + "\\qc{\\pict\\pngblip\\picw" + number(item.image.width()) + "\\pich" +
           number(item.image.height()) + "\\picwgoal" + number(twips(item.rectMm.width())) + "\\pichgoal" +
           number(twips(item.rectMm.height())) + '\n' + png.toHex() + "}\\par\n";
}

QByteArray line(const PageItem& item)
{
    const QRectF& r = item.rectMm;
    return "{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx0\\dppty0\\dpptx" + number(twips(r.width())) + "\\dppty" +
           number(twips(r.height())) + "\\dpx" + number(twips(r.x())) + "\\dpy" + number(twips(r.y())) +
           "\\dpxsize" + number(twips(r.width())) + "\\dpysize" + number(twips(r.height())) + "\\dplinew" +
           number(twips(item.lineWidthMm)) + "\\dplinecor0\\dplinecog0\\dplinecob0}\n";
}

// Latin-1 letters are the same bytes in the declared code page 1252.
QByteArray fallback(char16_t u)
{
    if (u >= 0xA0 && u <= 0xFF)
        return "\\'" + QByteArray::number(u, 16);
    return "?";
}

} // namespace

int twips(qreal mm)
{
    return qRound(mm / 25.4 * 1440);
}

QByteArray escaped(const QString& text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            result.append('\\').append(char(u));
        else if (u == u'\n')
            result += "\\line ";
        else if (u == u'\r')
            continue;
        else if (u < 0x80)
            result += char(u);
        else   // \u takes a signed 16-bit value, then the fallback for older readers
            result += "\\u" + number(qint16(u)) + fallback(u);
    }
    return result;
}

QByteArray documentStart()
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
           "{\\colortbl;\\red0\\green0\\blue0;}\n";
}

QByteArray sectionStart(const Page& page, bool first)
{
    return QByteArray(first ? "" : "\\sect") + "\\sectd\\pgwsxn" + number(twips(page.sizeMm.width())) + "\\pghsxn" +
           number(twips(page.sizeMm.height())) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery0\\footery0\n";
}

QByteArray item(const PageItem& pageItem)
{
    switch (pageItem.kind) {
    case ObjectKind::Text:
        return pageItem.text.isEmpty() ? QByteArray() : text(pageItem);
    case ObjectKind::Picture:
        return picture(pageItem);
    case ObjectKind::Line:
        return line(pageItem);
    }
    return {};
}

} // namespace report::rtf
