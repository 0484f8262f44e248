#pragma once
// RowStore: the rows of an open dataset, kept compactly. Each row is a run
// of 8-byte slots, one per column, followed by its null bits; numbers and
// date-times sit in their slot, and so do texts and blobs of up to 7 bytes;
// longer ones are appended to one byte arena (UTF-8, as the backend
// returned them) and their slot holds offset and length. A text becomes a
// QString only when it is read.

#include "platform/dataset/ByteArena.h"
#include "platform/dataset/ServerInterface.h"
#include "platform/dataset/SlotBuffer.h"

#include <QByteArray>
#include <QVariant>
#include <array>
#include <vector>

namespace dataset {

class RowStore {
public:
    explicit RowStore(std::vector<FieldType> columns);

    int rowCount() const { return rows_; }
    int columnCount() const { return int(types_.size()); }

    int appendRow();   // every column null
    // Appends a row of backend cells: column c takes cells[source[c]] and
    // stays null when source[c] is not a cell's index. Answers -1, or the
    // first column whose cell cannot be read as its type (left null).
    int appendRow(const CellView* cells, int count, const int* source);
    // Drops every row, keeping the memory for the next ones.
    void clear();
    const std::vector<FieldType>& types() const { return types_; }

    // Values of the column's type: QString, int, double, QDateTime (local,
    // as stored), QByteArray; null as a null QVariant.
    QVariant value(int row, int column) const;
    // The value as a delta carries it (see deltaForm), read without
    // building a local date-time.
    QVariant deltaValue(int row, int column) const;
    // The UTF-8 bytes of a text or blob that is not null, valid until the
    // store changes.
    QByteArrayView bytes(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    bool isNull(int row, int column) const;

    qsizetype bytesUsed() const;    // slots and arena as allocated
    qsizetype textBytes() const { return arena_.size(); }

private:
    quint64* rowSlots(int row) { return slots_.row(row); }
    const quint64* rowSlots(int row) const { return slots_.row(row); }
    void setNull(int row, int column, bool null);
    void putBytes(int row, int column, const char* data, qsizetype size);
    void putNumber(int row, int column, quint64 bits);
    quint64 storedBytes(const char* data, qsizetype size);   // the slot of bytes appended to the arena
    QByteArrayView storedView(const quint64& slot) const;   // of a text or blob slot

    // How a column's values are kept: texts and blobs in the arena, the rest in their slot.
    enum class Storage : quint8 { Bytes, Integer, Float, DateTime };
    static constexpr size_t kStorages = 4;
    static Storage storageOf(FieldType type);
    template <Storage storage>
    bool convertAs(const CellView& cell, quint64& slot);
    template <Storage storage>
    void loadColumns(quint64* row, const CellView* cells, int count, const int* source, int& refused);

    std::vector<FieldType> types_;
    std::array<std::vector<int>, kStorages> storedAs_;   // the columns of each storage
    int stride_;
    int rows_ = 0;
    SlotBuffer slots_;
    ByteArena arena_;
};

// A value of the column's type as a delta carries it: integers as qint64
// and date-times as their wall-clock value in a UTC QDateTime, so that
// passing one on consults no time-zone rule; other values as they are.
QVariant deltaForm(FieldType type, const QVariant& value);

} // namespace dataset
