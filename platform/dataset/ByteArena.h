#pragma once
// ByteArena: the row store's texts and blobs, one growing block of bytes.
// Appending is inline, a few instructions and a copy per value, and the
// block grows as SlotBuffer's does.

#include "platform/dataset/GrowBlock.h"

#include <QtGlobal>
#include <cstdlib>
#include <cstring>

namespace dataset {

class ByteArena {
public:
    ByteArena() = default;
    ByteArena(const ByteArena&) = delete;
    ByteArena& operator=(const ByteArena&) = delete;
    ~ByteArena() { std::free(bytes_); }

    // Never null, so that an empty text read from it is empty, not null.
    const char* data() const { return bytes_ ? bytes_ : ""; }
    qsizetype size() const { return size_; }
    qsizetype capacity() const { return capacity_; }

    // Appends the bytes, which must not lie in the arena, and answers where they start.
    qsizetype append(const char* data, qsizetype size)
    {
        if (size > capacity_ - size_)
            growBlock(bytes_, capacity_, size_ + size, qsizetype(4096));
        const qsizetype offset = size_;
        if (size > 0)
            std::memcpy(bytes_ + offset, data, size_t(size));
        size_ += size;
        return offset;
    }

    void clear() { size_ = 0; }

private:
    char* bytes_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

} // namespace dataset
