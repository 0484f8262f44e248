// The one reader of typed numbers. The text is checked character by
// character against the locale's form and rewritten with a point and no
// groups before the C locale converts it, so no locale rule can widen what
// is accepted.

#include "platform/rtl/NumberText.h"

#include "platform/rtl/Conversions.h"

namespace rtl {

namespace {

// Locales that group with a (narrow) no-break space are typed with a plain one.
bool isSpace(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// The sizes of the locale's groups, read from a number it writes: three and
// three in most, the last three and then twos in India ("12,34,567").
struct Grouping {
    int last = 3;
    int others = 3;
};

Grouping groupingOf(const QLocale& locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QStringList groups = grouped.toString(qlonglong(1234567890)).split(grouped.groupSeparator());
    if (groups.size() < 3)
        return {};
    return {int(groups.at(groups.size() - 1).size()), int(groups.at(groups.size() - 2).size())};
}

class Reader {
public:
    Reader(QStringView text, const QLocale& locale)
        : text_(text), locale_(locale), decimal_(locale.decimalPoint()), group_(locale.groupSeparator()),
          grouping_(groupingOf(locale))
    {
        const QString zero = locale.zeroDigit();
        localZero_ = zero.size() == 1 ? zero.at(0).unicode() : u'0';
    }

    std::optional<TypedNumber> read()
    {
        readSign();
        if (!readWhole())
            return std::nullopt;
        if (take(decimal_)) {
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
    // '-' (or the minus sign) and '+', or the locale's own signs, which
    // carry a direction mark in Arabic and Persian.
    void readSign()
    {
        if (take(locale_.negativeSign()) || take(u"-") || take(u"\u2212"))
            plain_ += u'-';
        else if (!take(locale_.positiveSign()))
            take(u"+");
    }

    bool take(QStringView expected)
    {
        if (expected.isEmpty() || !text_.sliced(at_).startsWith(expected))
            return false;
        at_ += expected.size();
        return true;
    }

    // A digit as 0 to 9: the ASCII ones and the locale's own.
    int digitAt(qsizetype at) const
    {
        const char16_t c = text_[at].unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= localZero_ && c <= localZero_ + 9)
            return c - localZero_;
        return -1;
    }

    qsizetype digitsAhead() const
    {
        qsizetype end = at_;
        while (end < text_.size() && digitAt(end) >= 0)
            ++end;
        return end - at_;
    }

    QString takeDigits(qsizetype count)
    {
        QString digits;
        for (; count > 0; --count, ++at_)
            digits += QChar(u'0' + digitAt(at_));
        plain_ += digits;
        return digits;
    }

    bool takeGroup()
    {
        if (at_ < text_.size() && isSpace(text_[at_]) && group_.size() == 1 && isSpace(group_.at(0))) {
            ++at_;
            return true;
        }
        return group_ != decimal_ && take(group_);
    }

    // Plain digits, or a lead of one to a group's digits followed by groups
    // of the locale's sizes.
    bool readWhole()
    {
        const qsizetype lead = digitsAhead();
        if (lead == 0)
            return false;
        whole_ = takeDigits(lead);
        QList<qsizetype> groups;
        while (takeGroup()) {
            groups.append(digitsAhead());
            if (groups.last() == 0)
                return false;
            whole_ += takeDigits(groups.last());
        }
        if (groups.isEmpty())
            return true;
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups.at(i) != (i + 1 == groups.size() ? grouping_.last : grouping_.others))
                return false;
        return lead <= (groups.size() == 1 ? grouping_.last : grouping_.others);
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
        // "-0" is zero, shown and stored without a sign.
        return TypedNumber{value == 0 ? 0.0 : value, int(wholeDigits + fractionDigits), int(decimals)};
    }

    QStringView text_;
    const QLocale& locale_;
    QString decimal_;
    QString group_;
    Grouping grouping_;
    char16_t localZero_;
    qsizetype at_ = 0;
    QString plain_;       // the text in the C locale's form
    QString whole_;
    QString fraction_;
};

} // namespace

// Blanks of any kind around the number go, as a no-break space pasted
// from a spreadsheet, which the clerk cannot see in the edit.
std::optional<TypedNumber> parseNumber(QStringView text, const QLocale& locale)
{
    QStringView number = trimmed(text);
    while (!number.isEmpty() && number.front().isSpace())
        number = number.sliced(1);
    while (!number.isEmpty() && number.back().isSpace())
        number.chop(1);
    return Reader(number, locale).read();
}

// Any group lacks at most its three digits.
bool beginsNumber(QStringView text, const QLocale& locale)
{
    QString completed = text.toString();
    for (int added = 0; added <= 3; ++added, completed += u'0')
        if (parseNumber(completed, locale))
            return true;
    return false;
}

namespace {

QString bothForms(const QLocale& locale, double example, int decimals)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return QStringLiteral("%1 o %2").arg(grouped.toString(example, 'f', decimals),
                                         ungrouped.toString(example, 'f', decimals));
}

} // namespace

QString expectedNumberForm(const QLocale& locale)
{
    return bothForms(locale, 1234567.89, 2);
}

QString expectedIntegerForm(const QLocale& locale)
{
    return bothForms(locale, 1234567, 0);
}

} // namespace rtl
