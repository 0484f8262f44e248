/*
 * Trims, compares, folds and converts text by fixed rules, whatever the locale. Trimming and the
 * blank test share one notion of a blank, any code unit up to 32, while padding is the plain space
 * alone. The raising integer conversion goes through the one that reports failure, so both accept
 * the same texts, and neither trims first.
 */
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <QList>
#include <limits>

namespace rtl {

namespace {
bool isTrimmed(QChar c) { return c.unicode() <= 32; }

// Where the text ends without the trailing spaces that pad it.
qsizetype unpaddedEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return end;
}
}

QString trim(QStringView text)
{
    return trimmed(text).toString();
}

QStringView trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

bool equalIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // The texts match up to i, so only the rest needs Qt's folding. Unequal units may still
        // match there: the Kelvin sign folds to "k".
        if (x >= 128 || y >= 128)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

QString withoutPadding(QStringView text)
{
    return text.first(unpaddedEnd(text)).toString();
}

QString withoutPadding(const QString& text)
{
    const qsizetype end = unpaddedEnd(text);
    return end == text.size() ? text : text.first(end);
}

QString upperCase(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    // Goes by code points, since a letter outside the BMP takes two QChars and neither half has an
    // upper case.
    for (const char32_t c : text.toString().normalized(QString::NormalizationForm_C).toUcs4())
        folded += QChar::fromUcs4(QChar::toUpper(c));
    return folded;
}

bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (!isTrimmed(c))
            return false;
    return true;
}

bool tryStrToInt(QStringView text, qint32& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 magnitude = 0;
    // The negative side reaches one further: 2147483648 is accepted only after a minus sign.
    const qint64 limit = negative ? qint64(std::numeric_limits<qint32>::max()) + 1
                                  : std::numeric_limits<qint32>::max();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        // Tested after each digit, so magnitude stays far inside 64 bits however long the text is.
        if (magnitude > limit)
            return false;
    }
    // Written only on success: a refused text leaves the caller's value as it was.
    value = qint32(negative ? -magnitude : magnitude);
    return true;
}

qint32 strToInt(QStringView text)
{
    qint32 value = 0;
    if (!tryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
    return value;
}

} // namespace rtl
