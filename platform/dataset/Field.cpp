#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Conversions.h"

#include <QLocale>
#include <algorithm>

namespace dataset {
namespace {

int defaultDisplayWidth(FieldType type, int size)
{
    switch (type) {
    case FieldType::FixedChar:
    case FieldType::String:
        return size;
    case FieldType::DateTime:
        return 18;
    default:
        return 10;
    }
}

// At most atMost UTF-16 units of text, never splitting a surrogate pair.
QString cutTo(const QString& text, qsizetype atMost)
{
    if (text.size() <= atMost)
        return text;
    return text.left(text.at(atMost).isLowSurrogate() ? atMost - 1 : atMost);
}

} // namespace

Field::Field(dataset::DataSet& owner, const FieldDeclaration& declaration, int index)
    : owner_(owner), name_(declaration.name), type_(declaration.type), kind_(declaration.kind), size_(declaration.size),
      index_(index), label_(declaration.displayLabel), displayWidth_(declaration.displayWidth)
{
}

QString Field::DisplayLabel() const
{
    return label_.isEmpty() ? name_ : label_;
}

int Field::DisplayWidth() const
{
    return displayWidth_ > 0 ? displayWidth_ : defaultDisplayWidth(type_, size_);
}

QVariant Field::Value() const
{
    if (const std::optional<QString> text = owner_.storedText(*this))
        return text->isNull() ? QVariant() : QVariant(*text);
    return present(owner_.fieldValue(*this));
}

bool Field::IsNull() const
{
    return owner_.fieldIsNull(*this);
}

QString Field::AsString() const
{
    if (std::optional<QString> text = owner_.storedText(*this))
        return *std::move(text);
    return values::toText(type_, Value());
}

QString Field::AsUnpaddedString() const
{
    if (std::optional<QString> text = owner_.storedText(*this, false))
        return *std::move(text);
    return rtl::withoutPadding(AsString());
}

QString Field::AsString(qsizetype atMost) const
{
    if (std::optional<QString> text = owner_.storedText(*this, true, atMost))
        return *std::move(text);
    return cutTo(AsString(), atMost);
}

qint32 Field::AsInteger() const
{
    return values::toInteger(type_, Value());
}

double Field::AsFloat() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::Double)   // a number field's own value
        return *static_cast<const double*>(value.constData());
    return values::toFloat(type_, value);
}

QDateTime Field::AsDateTime() const
{
    return values::toDateTime(type_, Value());
}

QString Field::DisplayText() const
{
    return displayTextOf(Value());
}

QString Field::Text() const
{
    return editTextOf(Value());
}

void Field::SetValue(const QVariant& value)
{
    owner_.setFieldValue(*this, value);
}

// Without a format a currency amount shows as the locale's money and edits
// with two decimals.
QString Field::displayTextOf(const QVariant& value) const
{
    if (type_ != FieldType::Float || value.isNull())
        return values::toText(type_, value);
    if (currency_ && displayFormat_.isEmpty())
        return QLocale().toCurrencyString(value.toDouble());
    return values::formatNumber(value.toDouble(), displayFormat_);
}

QString Field::editTextOf(const QVariant& value) const
{
    if (type_ != FieldType::Float || value.isNull())
        return values::toText(type_, value);
    const QString format = currency_ && editFormat_.isEmpty() ? QStringLiteral("0.00") : editFormat_;
    return values::formatNumber(value.toDouble(), format);
}

QVariant Field::convert(const QVariant& value) const
{
    if (values::isText(type_) && value.typeId() == QMetaType::QString)
        return fitted(*static_cast<const QString*>(value.constData()));
    const QVariant converted = values::toFieldType(type_, value);
    if (type_ == FieldType::Float && !converted.isNull())
        values::checkExact(value, converted.toDouble(), exactDecimals());
    if (!values::isText(type_) || converted.isNull())
        return present(converted);
    return fitted(converted.toString());
}

// The decimals the field shows its value with when editing, as the clerk
// types it: a value with more would be stored other than shown.
int Field::exactDecimals() const
{
    const QString& format = !editFormat_.isEmpty() ? editFormat_ : displayFormat_;
    if (format.isEmpty())
        return currency_ ? 2 : -1;
    return values::formatDecimals(format);
}

// The size counts UTF-16 units; a cut never splits a surrogate pair.
QString Field::fitted(const QString& text) const
{
    QString kept = size_ > 0 ? cutTo(text, size_) : text;
    if (type_ == FieldType::FixedChar)
        pad(kept);
    return kept;
}

QVariant Field::present(const QVariant& stored) const
{
    if (type_ != FieldType::FixedChar || stored.isNull())
        return stored;
    QString text = stored.toString();
    pad(text);
    return text;
}

namespace {

// UTF-8 decoded as QString::fromUtf8 does; plain ASCII, as codes and names
// mostly are, widened straight into a buffer of room characters whose rest
// is blanks. The loops test and widen every byte without branching, so
// that the compiler does them many bytes at a time.
bool isAscii(QByteArrayView stored)
{
    uchar highBits = 0;
    for (const char c : stored)
        highBits |= uchar(c);
    return highBits < 0x80;
}

QString decoded(QByteArrayView stored, qsizetype room)
{
    if (!isAscii(stored))
        return QString::fromUtf8(stored);
    const qsizetype length = stored.size();
    QString text(std::max(length, room), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const uchar* in = reinterpret_cast<const uchar*>(stored.data());
    for (qsizetype i = 0; i < length; ++i)
        out[i] = in[i];
    std::fill(out + length, out + text.size(), u' ');
    return text;
}

} // namespace

QString Field::presentText(QByteArrayView stored, bool padded, qsizetype atMost) const
{
    if (!padded) {
        qsizetype end = stored.size();
        while (end > 0 && stored[end - 1] == ' ')
            --end;
        return decoded(stored.first(end), 0);
    }
    const bool fixed = type_ == FieldType::FixedChar;
    // Plain ASCII cut within the padded size: its first characters, padded
    // to the cut where the text is shorter.
    if (atMost > 0 && (!fixed || atMost <= size_) && isAscii(stored))
        return decoded(stored.first(std::min(stored.size(), atMost)), fixed ? atMost : 0);
    QString text = decoded(stored, fixed ? size_ : 0);
    if (fixed)
        pad(text);
    if (atMost > 0)
        return cutTo(text, atMost);
    return text;
}

void Field::pad(QString& text) const
{
    // A backend that counts characters pads a text with a surrogate pair
    // beyond the size in UTF-16 units.
    while (text.size() > size_ && text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (text.size() < size_)
        text.resize(size_, QLatin1Char(' '));
}

} // namespace dataset
