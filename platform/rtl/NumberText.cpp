// The one reader of typed numbers. The text is checked character by
// character against the locale's form and rewritten with a point and no
// groups before the C locale converts it, so no locale rule can widen what
// is accepted.

#include "platform/rtl/NumberText.h"

#include "platform/rtl/Conversions.h"

namespace rtl {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Locales that group with a (narrow) no-break space are typed with a plain one.
bool isGroup(QChar c, QChar group)
{
    if (c == group)
        return true;
    const bool spaceGroup = group == QChar(0x00A0) || group == QChar(0x202F) || group == u' ';
    return spaceGroup && (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F));
}

QChar firstOf(const QString& text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

class Reader {
public:
    Reader(QStringView text, const QLocale& locale)
        : text_(text), decimal_(firstOf(locale.decimalPoint(), u'.')), group_(firstOf(locale.groupSeparator(), u','))
    {
    }

    std::optional<TypedNumber> read()
    {
        if (at_ < text_.size() && (text_[at_] == u'-' || text_[at_] == u'+'))
            plain_ += text_[at_++];
        if (!readWhole())
            return std::nullopt;
        if (at_ < text_.size() && text_[at_] == decimal_) {
            ++at_;
            plain_ += u'.';
            if (digitsAhead() == 0)
                return std::nullopt;
            fraction_ = takeDigits(digitsAhead());
        }
        if (at_ != text_.size())
            return std::nullopt;
        return number();
    }

private:
    qsizetype digitsAhead() const
    {
        qsizetype end = at_;
        while (end < text_.size() && isDigit(text_[end]))
            ++end;
        return end - at_;
    }

    QString takeDigits(qsizetype count)
    {
        const QString digits = text_.sliced(at_, count).toString();
        at_ += count;
        plain_ += digits;
        return digits;
    }

    // Plain digits, or one to three digits followed by groups of exactly three.
    bool readWhole()
    {
        const qsizetype lead = digitsAhead();
        if (lead == 0)
            return false;
        whole_ = takeDigits(lead);
        if (at_ == text_.size() || !isGroup(text_[at_], group_) || group_ == decimal_)
            return true;
        if (lead > 3)
            return false;
        while (at_ < text_.size() && isGroup(text_[at_], group_)) {
            ++at_;
            if (digitsAhead() != 3)
                return false;
            whole_ += takeDigits(3);
        }
        return true;
    }

    std::optional<TypedNumber> number() const
    {
        bool ok = false;
        const double value = QLocale::c().toDouble(plain_, &ok);
        if (!ok)
            return std::nullopt;
        qsizetype firstWhole = 0;
        while (firstWhole < whole_.size() && whole_[firstWhole] == u'0')
            ++firstWhole;
        qsizetype decimals = fraction_.size();
        while (decimals > 0 && fraction_[decimals - 1] == u'0')
            --decimals;
        const qsizetype wholeDigits = whole_.size() - firstWhole;
        qsizetype fractionDigits = decimals;
        if (wholeDigits == 0) {   // 0,005 carries one digit
            qsizetype zeros = 0;
            while (zeros < decimals && fraction_[zeros] == u'0')
                ++zeros;
            fractionDigits -= zeros;
        }
        return TypedNumber{value, int(wholeDigits + fractionDigits), int(decimals)};
    }

    QStringView text_;
    QChar decimal_;
    QChar group_;
    qsizetype at_ = 0;
    QString plain_;       // the text in the C locale's form
    QString whole_;
    QString fraction_;
};

} // namespace

std::optional<TypedNumber> parseNumber(QStringView text, const QLocale& locale)
{
    return Reader(trimmed(text), locale).read();
}

QString expectedNumberForm(const QLocale& locale)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return QStringLiteral("%1 o %2").arg(grouped.toString(1234567.89, 'f', 2), ungrouped.toString(1234567.89, 'f', 2));
}

} // namespace rtl
