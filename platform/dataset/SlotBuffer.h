#pragma once
// SlotBuffer: the row store's rows of 8-byte slots, all of one width, in
// blocks that never move (BlockList), so that a million rows are never
// copied while they arrive. The first block holds about 512 bytes.

#include "platform/dataset/BlockList.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace dataset {

class SlotBuffer {
public:
    explicit SlotBuffer(int width) : blocks_(64 / size_t(std::max(width, 1)), size_t(width)), width_(width) {}

    quint64* row(int row) { return blocks_.at(size_t(row)); }
    const quint64* row(int row) const { return blocks_.at(size_t(row)); }
    size_t capacity() const { return blocks_.capacity(); }   // words

    // Appends a row whose words the caller sets.
    quint64* append() { return blocks_.make(size_++); }

    // Appends a row of words set to zero.
    quint64* appendZeroed() { return static_cast<quint64*>(std::memset(append(), 0, size_t(width_) * sizeof(quint64))); }

    // Drops every row, keeping the blocks for the next ones.
    void clear() { size_ = 0; }

private:
    BlockList<quint64> blocks_;
    int width_;
    size_t size_ = 0;
};

} // namespace dataset
