// The data-aware edit's validator.

#include "framework/kit/FieldTextValidator.h"

namespace kit {

namespace {

// The control characters of ASCII and Latin-1 and the Unicode line breaks.
bool showsAsBlank(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Invisible marks that change how a text reads without showing: the
// direction overrides, embeddings and isolates (which can show a text in
// another order than it is stored), the zero-width space and word joiner,
// and the byte-order mark files begin with. The joiners that shape emoji
// and scripts stay.
bool isHiddenMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200B || u == 0x2060
        || u == 0xFEFF || u == 0x200E || u == 0x200F;
}

} // namespace

QValidator::State FieldTextValidator::validate(QString& input, int& position) const
{
    qsizetype kept = 0;
    for (qsizetype at = 0; at < input.size(); ++at) {
        const QChar c = input.at(at);
        if (isHiddenMark(c)) {
            if (at < position)
                --position;
            continue;
        }
        input[kept++] = showsAsBlank(c) ? QChar(u' ') : c;
    }
    input.truncate(kept);
    if (maxLength_ > 0 && input.size() > maxLength_) {
        if (input.size() - acceptedLength_ > 1)
            emit refusedLength(int(input.size()));
        return Invalid;
    }
    acceptedLength_ = input.size();
    return Acceptable;
}

QString FieldTextValidator::refusal(const QString& fieldLabel, int length) const
{
    return QStringLiteral("«%1» admite hasta %2 caracteres y el texto pegado tiene %3: no se pegó")
        .arg(fieldLabel).arg(maxLength_).arg(length);
}

} // namespace kit
