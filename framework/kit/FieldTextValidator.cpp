// The data-aware edit's validator.

#include "framework/kit/FieldTextValidator.h"

namespace kit {

namespace {

// The control characters of ASCII and Latin-1 and the Unicode line breaks.
bool showsAsBlank(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QValidator::State FieldTextValidator::validate(QString& input, int&) const
{
    for (QChar& c : input)
        if (showsAsBlank(c))
            c = u' ';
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
