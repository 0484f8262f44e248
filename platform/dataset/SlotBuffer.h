#pragma once
// SlotBuffer: the row store's slots, one growing block of 8-byte words. It
// grows with realloc, which moves a large block by remapping its pages
// rather than copying them, so a million rows are not copied again at each
// doubling as a std::vector's would be.

#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <new>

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

    // Appends count words set to zero.
    void appendZeroed(size_t count)
    {
        if (size_ + count > capacity_)
            grow(size_ + count);
        std::memset(words_ + size_, 0, count * sizeof(quint64));
        size_ += count;
    }

    void clear() { size_ = 0; }

private:
    void grow(size_t needed)
    {
        size_t capacity = capacity_ ? capacity_ : 64;
        while (capacity < needed)
            capacity *= 2;
        void* grown = std::realloc(words_, capacity * sizeof(quint64));
        if (!grown)
            throw std::bad_alloc();
        words_ = static_cast<quint64*>(grown);
        capacity_ = capacity;
    }

    quint64* words_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace dataset
