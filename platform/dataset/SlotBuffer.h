#pragma once
// SlotBuffer: the row store's slots, one growing block of 8-byte words. It
// grows with realloc, which moves a large block by remapping its pages
// rather than copying them, so a million rows are not copied again at each
// doubling as a std::vector's would be.

#include "platform/dataset/GrowBlock.h"

#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace dataset {

class SlotBuffer {
public:
    SlotBuffer() = default;
    SlotBuffer(const SlotBuffer&) = delete;
    SlotBuffer& operator=(const SlotBuffer&) = delete;
    ~SlotBuffer() { std::free(words_); }

    quint64* data() { return words_; }
    const quint64* data() const { return words_; }
    size_t capacity() const { return capacity_; }

    // Appends count words left for the caller to set, and answers the first.
    quint64* append(size_t count)
    {
        if (size_ + count > capacity_)
            growBlock(words_, capacity_, size_ + count, size_t(64));
        quint64* added = words_ + size_;
        size_ += count;
        return added;
    }

    // Appends count words set to zero.
    void appendZeroed(size_t count) { std::memset(append(count), 0, count * sizeof(quint64)); }

    void clear() { size_ = 0; }

private:
    quint64* words_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace dataset
