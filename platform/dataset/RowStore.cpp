#include "platform/dataset/RowStore.h"

#include "platform/dataset/DatabaseError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace dataset {
namespace {

// A text or blob slot holds the value's offset in the arena and its
// length, or, for one of up to 7 bytes, the value itself: its bytes in the
// slot's first seven bytes in memory, its length in the three bits below
// the top one, which marks it.
constexpr int kLengthBits = 24;
constexpr quint64 kMaxLength = (quint64(1) << kLengthBits) - 1;
constexpr quint64 kInlineBit = quint64(1) << 63;
constexpr int kInlineLengthShift = 60;
constexpr qsizetype kInlineMax = 7;
static_assert(std::endian::native == std::endian::little, "an inline value's bytes are the slot's low bytes");

int nullWords(qsizetype columns)
{
    return int((columns + 63) / 64);
}

// Date-times are kept as milliseconds of their wall-clock value, read as if
// it were UTC, so that no time-zone rule can move a stored date.
qint64 wallClockMsecs(const QDateTime& value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime fromWallClockMsecs(qint64 msecs)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}

bool isInteger(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer;
}

char charAt(QByteArrayView text, qsizetype index)
{
    return index < text.size() ? text[index] : '\0';
}

// Reads digits at [from, from + count) of an ISO text; false when any is not one.
bool digits(QByteArrayView text, qsizetype from, int count, int& value)
{
    value = 0;
    if (from + count > text.size())
        return false;
    for (int i = 0; i < count; ++i) {
        const char c = text[from + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to a date of the Gregorian calendar from year 1 on.
qint64 daysSinceEpoch(int year, int month, int day)
{
    const int shifted = year - (month <= 2 ? 1 : 0);
    const int era = shifted / 400;
    const int yearOfEra = shifted - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

bool validDate(int year, int month, int day)
{
    constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= kMonthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Eight characters of a date-time text against a pattern: the bytes where
// digitMask is 0xff must be digits, the others equal to pattern's. The
// digits' values are left in the matching bytes of digitsOut.
bool matchesPattern(const char* text, quint64 pattern, quint64 digitMask, quint64& digitsOut)
{
    constexpr quint64 kHigh = 0xf0f0f0f0f0f0f0f0, kThrees = 0x3030303030303030, kSixes = 0x0606060606060606;
    quint64 word = 0;
    std::memcpy(&word, text, sizeof word);
    // Every byte is then ASCII below 0x40, so adding 6 to each carries into no other.
    if (((word ^ pattern) & ~digitMask) != 0 || (word & kHigh & digitMask) != (kThrees & digitMask))
        return false;
    if (((word + kSixes) & kHigh & digitMask) != (kThrees & digitMask))
        return false;
    digitsOut = word & 0x0f0f0f0f0f0f0f0f;
    return true;
}

int digitAt(quint64 digits, int index)
{
    return int((digits >> (8 * index)) & 0xff);
}

// "YYYY-MM-DD HH:MM:SS", as both backends write a stored date-time, read
// eight characters at a time; false when the text is not in that form.
bool parseDateTimeSeconds(QByteArrayView text, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // Patterns in memory order: byte 0 is the text's first character.
    constexpr quint64 kDatePattern = 0x2d00002d00000000;   // "dddd-dd-"
    constexpr quint64 kDateDigits = 0x00ffff00ffffffff;
    constexpr quint64 kTimePattern = 0x00003a00003a0000;   // "dd:dd:dd"
    constexpr quint64 kTimeDigits = 0xffff00ffff00ffff;
    quint64 date = 0, time = 0;
    if (text.size() != 19 || (text[10] != ' ' && text[10] != 'T') || !isDigit(text[8]) || !isDigit(text[9])
        || !matchesPattern(text.data(), kDatePattern, kDateDigits, date)
        || !matchesPattern(text.data() + 11, kTimePattern, kTimeDigits, time))
        return false;
    year = digitAt(date, 0) * 1000 + digitAt(date, 1) * 100 + digitAt(date, 2) * 10 + digitAt(date, 3);
    month = digitAt(date, 5) * 10 + digitAt(date, 6);
    day = (text[8] - '0') * 10 + (text[9] - '0');
    hour = digitAt(time, 0) * 10 + digitAt(time, 1);
    minute = digitAt(time, 3) * 10 + digitAt(time, 4);
    second = digitAt(time, 6) * 10 + digitAt(time, 7);
    return true;
}

// "YYYY-MM-DD", optionally followed by " HH:MM:SS" or "THH:MM:SS" and
// ".mmm", read without building strings or dates: a date column of a
// million rows is read in its backend's own bytes.
bool parseIsoDateTime(QByteArrayView text, qint64& msecs)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (parseDateTimeSeconds(text, year, month, day, hour, minute, second)) {
        if (!validDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
            return false;
        msecs = daysSinceEpoch(year, month, day) * 86400000 + hour * 3600000 + minute * 60000 + second * 1000;
        return true;
    }
    if (!text.isEmpty() && (isAsciiSpace(text.front()) || isAsciiSpace(text.back())))
        text = text.trimmed();
    if (!digits(text, 0, 4, year) || charAt(text, 4) != '-' || !digits(text, 5, 2, month) || charAt(text, 7) != '-'
        || !digits(text, 8, 2, day) || !validDate(year, month, day))
        return false;
    if (text.size() > 10) {
        const char separator = text[10];
        if ((separator != ' ' && separator != 'T') || !digits(text, 11, 2, hour) || charAt(text, 13) != ':'
            || !digits(text, 14, 2, minute))
            return false;
        if (text.size() > 16 && (text[16] != ':' || !digits(text, 17, 2, second)))
            return false;
        if (text.size() > 19) {
            // A fraction of a second as PostgreSQL writes it: ".5" is 500 ms.
            const int places = int(std::min<qsizetype>(3, text.size() - 20));
            if (text[19] != '.' || !digits(text, 20, places, millis))
                return false;
            for (int place = places; place < 3; ++place)
                millis *= 10;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
    msecs = daysSinceEpoch(year, month, day) * 86400000 + hour * 3600000 + minute * 60000 + second * 1000 + millis;
    return true;
}

quint64 bytesSlot(qsizetype offset, qsizetype size)
{
    return (quint64(offset) << kLengthBits) | quint64(size);
}

// The slot of a value of up to kInlineMax bytes, read with a few loads
// of overlapping words rather than a copy.
quint64 inlineSlot(const char* data, qsizetype size)
{
    const auto byte = [data](qsizetype i) { return quint64(quint8(data[i])) << (8 * i); };
    quint64 bits = 0;
    if (size >= 4) {
        quint32 low = 0, high = 0;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + size - 4, 4);
        bits = quint64(low) | (quint64(high) << (8 * (size - 4)));
    } else if (size > 0) {
        bits = byte(0) | byte(size / 2) | byte(size - 1);
    }
    return kInlineBit | (quint64(size) << kInlineLengthShift) | bits;
}

} // namespace

RowStore::RowStore(std::vector<FieldType> columns)
    : types_(std::move(columns)), stride_(int(types_.size()) + nullWords(types_.size())), slots_(stride_)
{
    for (size_t column = 0; column < types_.size(); ++column)
        storedAs_[size_t(storageOf(types_[column]))].push_back(int(column));
}

int RowStore::appendRow()
{
    quint64* row = slots_.appendZeroed();
    for (int word = 0; word < nullWords(types_.size()); ++word)
        row[types_.size() + word] = ~quint64(0);
    return rows_++;
}

void RowStore::clear()
{
    rows_ = 0;
    slots_.clear();
    arena_.clear();
}

bool RowStore::isNull(int row, int column) const
{
    return (rowSlots(row)[types_.size() + column / 64] >> (column % 64)) & 1;
}

void RowStore::setNull(int row, int column, bool null)
{
    quint64& word = rowSlots(row)[types_.size() + column / 64];
    const quint64 bit = quint64(1) << (column % 64);
    word = null ? (word | bit) : (word & ~bit);
}

QByteArrayView RowStore::storedView(const quint64& slot) const
{
    if (slot & kInlineBit)
        return QByteArrayView(reinterpret_cast<const char*>(&slot), qsizetype(slot >> kInlineLengthShift) & kInlineMax);
    const qsizetype size = qsizetype(slot & kMaxLength);
    return QByteArrayView(arena_.at(qsizetype(slot >> kLengthBits), size), size);
}

inline quint64 RowStore::storedBytes(const char* data, qsizetype size)
{
    if (size <= kInlineMax)
        return inlineSlot(data, size);
    if (quint64(size) > kMaxLength)
        throw DatabaseError(QStringLiteral("El valor es demasiado grande para guardarlo en memoria"));
    return bytesSlot(arena_.append(data, size), size);
}

void RowStore::putBytes(int row, int column, const char* data, qsizetype size)
{
    rowSlots(row)[column] = storedBytes(data, size);
    setNull(row, column, false);
}

void RowStore::putNumber(int row, int column, quint64 bits)
{
    rowSlots(row)[column] = bits;
    setNull(row, column, false);
}

RowStore::Storage RowStore::storageOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return Storage::Integer;
    case FieldType::Float:
        return Storage::Float;
    case FieldType::DateTime:
        return Storage::DateTime;
    case FieldType::FixedChar:
    case FieldType::String:
    case FieldType::Blob:
        break;
    }
    return Storage::Bytes;
}

// The slot of a cell that is not null, converted to a column kept as
// `storage`; false when the cell cannot be read as that.
template <RowStore::Storage storage>
inline bool RowStore::convertAs(const CellView& cell, quint64& slot)
{
    using Kind = CellView::Kind;
    const bool bytes = cell.kind == Kind::Text || cell.kind == Kind::Blob;
    if constexpr (storage == Storage::Bytes) {
        if (bytes) {
            slot = storedBytes(cell.data, cell.size);
        } else {
            const QByteArray number = cell.kind == Kind::Int ? QByteArray::number(cell.integer)
                                                             : QByteArray::number(cell.number, 'g', 17);
            slot = storedBytes(number.constData(), number.size());
        }
        return true;
    } else if constexpr (storage == Storage::Integer) {
        bool ok = true;
        const qint64 value = cell.kind == Kind::Int     ? cell.integer
                           : cell.kind == Kind::Float   ? std::llround(cell.number)
                                                        : QByteArrayView(cell.data, cell.size).trimmed().toLongLong(&ok);
        slot = quint64(value);
        return ok;
    } else if constexpr (storage == Storage::Float) {
        bool ok = true;
        const double value = cell.kind == Kind::Float ? cell.number
                           : cell.kind == Kind::Int   ? double(cell.integer)
                                                      : QByteArrayView(cell.data, cell.size).trimmed().toDouble(&ok);
        slot = std::bit_cast<quint64>(value);
        return ok;
    } else {
        qint64 msecs = 0;
        if (!bytes || !parseIsoDateTime(QByteArrayView(cell.data, cell.size), msecs))
            return false;
        slot = quint64(msecs);
        return true;
    }
}

// The row's columns kept as `storage`, each slot written once and its null
// bit cleared when the cell is stored; `refused` keeps the first column
// whose cell could not be.
template <RowStore::Storage storage>
inline void RowStore::loadColumns(quint64* row, const CellView* cells, int count, const int* source, int& refused)
{
    quint64* nulls = row + types_.size();
    for (const int column : storedAs_[size_t(storage)]) {
        const unsigned from = unsigned(source[column]);
        quint64 slot = 0;
        if (from < unsigned(count) && cells[from].kind != CellView::Kind::Null) {
            if (convertAs<storage>(cells[from], slot)) {
                nulls[column / 64] &= ~(quint64(1) << (column % 64));
            } else {
                slot = 0;
                if (refused < 0 || column < refused)
                    refused = column;
            }
        }
        row[column] = slot;
    }
}

// The columns are taken a kind at a time, so that no cell goes through a
// switch on its column's type.
int RowStore::appendRow(const CellView* cells, int count, const int* source)
{
    quint64* row = slots_.append();
    for (int word = 0; word < nullWords(types_.size()); ++word)
        row[types_.size() + size_t(word)] = ~quint64(0);
    int refused = -1;
    loadColumns<Storage::Bytes>(row, cells, count, source, refused);
    loadColumns<Storage::Integer>(row, cells, count, source, refused);
    loadColumns<Storage::Float>(row, cells, count, source, refused);
    loadColumns<Storage::DateTime>(row, cells, count, source, refused);
    ++rows_;
    return refused;
}

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const quint64& slot = rowSlots(row)[column];
    switch (types_[column]) {
    case FieldType::FixedChar:
    case FieldType::String:
        return QString::fromUtf8(storedView(slot));
    case FieldType::Blob:
        return storedView(slot).toByteArray();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return int(qint64(slot));
    case FieldType::Float:
        return std::bit_cast<double>(slot);
    case FieldType::DateTime:
        return fromWallClockMsecs(qint64(slot));
    }
    return QVariant();
}

QByteArrayView RowStore::bytes(int row, int column) const
{
    return storedView(rowSlots(row)[column]);
}

QVariant RowStore::deltaValue(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const quint64 slot = rowSlots(row)[column];
    if (isInteger(types_[column]))
        return qint64(int(qint64(slot)));   // as value() reads it
    if (types_[column] == FieldType::DateTime)
        return QDateTime::fromMSecsSinceEpoch(qint64(slot), Qt::UTC);
    return value(row, column);
}

QVariant deltaForm(FieldType type, const QVariant& value)
{
    if (value.isNull())
        return value;
    if (isInteger(type)) {
        // The store reads whole numbers as int: widened without a conversion.
        if (value.metaType().id() == QMetaType::Int)
            return QVariant(qint64(*static_cast<const int*>(value.constData())));
        return QVariant(qint64(value.toLongLong()));
    }
    if (type == FieldType::DateTime)
        return QDateTime::fromMSecsSinceEpoch(wallClockMsecs(value.toDateTime()), Qt::UTC);
    return value;
}

void RowStore::setValue(int row, int column, const QVariant& value)
{
    if (value.isNull()) {
        setNull(row, column, true);
        return;
    }
    switch (types_[column]) {
    case FieldType::FixedChar:
    case FieldType::String: {
        const QByteArray text = value.toString().toUtf8();
        putBytes(row, column, text.constData(), text.size());
        break;
    }
    case FieldType::Blob: {
        const QByteArray data = value.toByteArray();
        putBytes(row, column, data.constData(), data.size());
        break;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
        putNumber(row, column, quint64(value.toLongLong()));
        break;
    case FieldType::Float:
        putNumber(row, column, std::bit_cast<quint64>(value.toDouble()));
        break;
    case FieldType::DateTime:
        putNumber(row, column, quint64(wallClockMsecs(value.toDateTime())));
        break;
    }
}

qsizetype RowStore::bytesUsed() const
{
    return qsizetype(slots_.capacity() * sizeof(quint64)) + arena_.capacity();
}

} // namespace dataset
