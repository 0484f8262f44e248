#include "module/ParameterParser.h"

#include "framework/norma/FrameworkGlobals.h"
#include "platform/rtl/Conversions.h"

namespace {

bool isTrimmed(QChar c) { return c.unicode() <= 32; }

bool beginsWithAnd(const QString& item)
{
    auto upper = [](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z' ? QChar(c.unicode() - 32) : c; };
    return item.size() >= 3 && upper(item[0]) == u'A' && upper(item[1]) == u'N' && upper(item[2]) == u'D';
}

// The remaining text is always a suffix of the parameter text, so the scan
// keeps an index into it instead of cutting copies; its end never moves
// because every step trims the remaining text on the right as well.
QStringList tokenise(QStringView text)
{
    QStringList items;
    qsizetype end = text.size();
    while (end > 0 && isTrimmed(text[end - 1]))
        --end;
    qsizetype pos = 0;
    while (pos < end) {
        if (text[pos] == u'"') {
            const qsizetype close = text.indexOf(u'"', pos + 1);
            if (close < 0) {
                items.append(QString());        // no closing quote: the rest is read as ordinary items
                pos += 1;
            } else {
                items.append(rtl::trim(text.sliced(pos + 1, close - pos - 1)));
                pos = close + 1;
            }
        } else {
            // A double quote inside a word is kept as an ordinary character.
            qsizetype wordEnd = pos;
            while (wordEnd < end && text[wordEnd] != u' ')
                ++wordEnd;
            items.append(rtl::trim(text.sliced(pos, wordEnd - pos)));
            pos = wordEnd + 1;
        }
        while (pos < end && isTrimmed(text[pos]))
            ++pos;
    }
    return items;
}

} // namespace

SplitParameters splitParameters(const QString& text)
{
    SplitParameters result;
    result.items = tokenise(text);
    for (qsizetype i = result.items.size() - 1; i >= 0; --i) {
        if (beginsWithAnd(result.items[i])) {
            result.condition = result.items[i];
            result.items.removeAt(i);
        }
    }
    return result;
}

void SepararParametros(QString& text)
{
    SplitParameters split = splitParameters(text);
    replaceParamList(new QStringList(std::move(split.items)));
    text = split.condition;
}
